// The connection dialog: the string of each kind, and a password that shows nowhere but in
// its password box, also when the test of the connection fails.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "app/language.h"
#include "app/user_messages.h"
#include "production/ui/connection_dialog.h"

namespace {

// One dialog goes through three kinds in turn, so what was typed for one kind is still in its box
// when the next is chosen, and each expected string shows which values that kind takes.
TEST(ConnectionDialog, GivesTheStringOfTheChosenKind) {
  LoadLanguage("EN");
  TConnectionDialog dialog(nullptr, nullptr);
  dialog.KindBox->setCurrentIndex(1);  // PostgreSQL
  EXPECT_FALSE(dialog.OKBtn->isEnabled());
  dialog.HostEdit->setText("db.local");
  dialog.PortSpin->setValue(5433);
  dialog.DatabaseEdit->setText("labels");
  dialog.UserEdit->setText("u");
  dialog.PasswordEdit->setText("pw");
  EXPECT_TRUE(dialog.OKBtn->isEnabled());
  EXPECT_EQ(dialog.ConnectionString(),
            "Provider=QPSQL;Data Source=db.local;Port=5433;Initial Catalog=labels;User ID=u;Password=pw");
  dialog.KindBox->setCurrentIndex(0);  // ODBC keeps the user and password
  dialog.DataSourceBox->setCurrentText("shop");
  EXPECT_EQ(dialog.ConnectionString(), "DSN=shop;UID=u;PWD=pw");
  dialog.KindBox->setCurrentIndex(3);  // a file takes neither
  // The dialog is never shown, so isVisible() would be false for any child; isVisibleTo() tells
  // whether the box itself is hidden.
  EXPECT_FALSE(dialog.PasswordEdit->isVisibleTo(&dialog));
  dialog.FileEdit->setText("/data/stock.db");
  EXPECT_EQ(dialog.ConnectionString(), "Provider=QSQLITE;Data Source=/data/stock.db");
}

TEST(ConnectionDialog, PasswordShowsOnlyMaskedInItsBox) {
  LoadLanguage("EN");
  // The semicolon also separates the parts of a connection string, so masking that stops at the
  // first one would leave part of the password behind.
  const QString secret = QStringLiteral("S3cret;pw");
  TConnectionDialog dialog(nullptr, nullptr);
  TConnectionChoice choice;
  choice.Kind = TConnectionKind::PostgreSQL;
  // The PostgreSQL client takes a host that starts with a slash as a socket folder, so the
  // connection fails without using the network.
  choice.Host = QStringLiteral("/nonexistent/socket/folder");
  choice.Database = QStringLiteral("labels");
  choice.User = QStringLiteral("u");
  choice.Password = secret;
  dialog.SetChoice(choice);
  EXPECT_EQ(dialog.PasswordEdit->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(dialog.PasswordEdit->displayText().contains(secret));
  for (const QLabel* label : dialog.findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains(secret));
  // The search is recursive and also finds the line edits inside spin boxes and editable combo
  // boxes.
  for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    if (edit == dialog.PasswordEdit) continue;
    EXPECT_FALSE(edit->displayText().contains(secret));
  }
  EXPECT_FALSE(dialog.windowTitle().contains(secret));

  // A failed test says why and names the source, without the password.
  QStringList shown;
  const TMessageBoxHandler previous = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
    shown << request.Caption + u'\n' + request.Text;
    return mrOk;
  });
  dialog.TestBtn->click();
  // Restored before the ASSERT below, which can leave the test early: the handler refers to the
  // local list.
  SetMessageBoxHandler(previous);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_FALSE(shown[0].contains(secret)) << shown[0].toStdString();
  // Catches a password cut at its semicolon, which the check for the whole text would miss.
  EXPECT_FALSE(shown[0].contains("S3cret")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("Provider=QPSQL")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("Initial Catalog=labels")) << shown[0].toStdString();
}

}  // namespace
