#include "app/ui/ok_cancel_buttons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A dialog laid out the way the dialogs use the buttons: an edit above the row.
struct TRowDialog {
  QDialog Dialog;
  QLineEdit* Edit = new QLineEdit(&Dialog);
  QPushButton* Ok = NewOkButton(&Dialog);
  QPushButton* Cancel = NewCancelButton(&Dialog, QStringLiteral("Cancel"));

  TRowDialog() {
    auto* layout = new QVBoxLayout(&Dialog);
    layout->addWidget(Edit);
    layout->addLayout(NewOkCancelRow(Ok, Cancel));
    QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
    Dialog.resize(400, 120);
  }
};

}  // namespace

// The form base and the dialog tests find the buttons by these names; Return in an edit
// presses OK because it is the default button.
TEST(OkCancelButtons, NamedOkIsTheDefaultAndReturnAcceptsTheDialog) {
  TRowDialog row;
  EXPECT_EQ(row.Dialog.findChild<QPushButton*>(QStringLiteral("OKBtn")), row.Ok);
  EXPECT_EQ(row.Dialog.findChild<QPushButton*>(QStringLiteral("CancelBtn")), row.Cancel);
  EXPECT_TRUE(row.Ok->isDefault());
  EXPECT_FALSE(row.Cancel->isDefault());
  EXPECT_TRUE(row.Ok->text().isEmpty());
  EXPECT_EQ(row.Cancel->text(), QStringLiteral("Cancel"));

  row.Dialog.show();
  QApplication::setActiveWindow(&row.Dialog);
  row.Edit->setFocus();
  QTest::keyClick(row.Edit, Qt::Key_Return);
  EXPECT_EQ(row.Dialog.result(), QDialog::Accepted);
}

// The buttons keep their own width at the right end of the row, OK before Cancel.
TEST(OkCancelButtons, RowPutsOkThenCancelAtTheRightEdge) {
  TRowDialog row;
  row.Dialog.show();
  QApplication::processEvents();
  const QRect ok = row.Ok->geometry();
  const QRect cancel = row.Cancel->geometry();
  EXPECT_LT(ok.right(), cancel.left());
  EXPECT_EQ(cancel.right(), row.Edit->geometry().right());
  EXPECT_EQ(ok.width(), row.Ok->sizeHint().width());
  EXPECT_EQ(cancel.width(), row.Cancel->sizeHint().width());
}
