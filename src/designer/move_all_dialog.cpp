/*
 * Builds the dialog that asks for a horizontal and a vertical offset, and turns the typed text
 * into whole tenths of a millimetre. AddRow makes both rows, and its arrow buttons pass the edit's
 * text through StepMoveAllValue and write the answer back. The edits are the only store of the
 * offsets: showing the dialog resets them to zero, and EHorizontal and EVertical parse them anew
 * on each call.
 */
#include "designer/move_all_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/language.h"
#include "base/delphi_rtl.h"
#include "base/text_numbers.h"

namespace {

QChar SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString ZeroText() { return QStringLiteral("0") + SystemDecimalSeparator() + QStringLiteral("0"); }

// Rounds to the nearest tenth, so "2,5" gives 25 and a product just below a whole number is not
// cut down.
int EditTenths(const QLineEdit* edit) { return static_cast<int>(Delphi::Round(StrToFloatAnySep(edit->text()) * 10)); }

}  // namespace

QString StepMoveAllValue(const QString& text, bool up, QChar decimalSeparator) {
  double value = StrToFloatAnySep(text) + (up ? 0.1 : -0.1);
  // Rounding to whole tenths puts the result back on the 0.1 grid and stops binary error from
  // building up over many clicks: 0.32 stepped up is 0.42 and becomes 0.4.
  value = Delphi::Round(value * 10) / 10.0;
  // A step up from 999.9 gives 1000.0 and is held at 999.9.
  value = up ? std::min(value, 999.9) : std::max(value, -999.9);
  QString written = QString::asprintf("%.1f", value);
  // Keeps a zero from showing a minus sign. The test relies on the point that asprintf writes, so
  // it must come before the separator is replaced.
  if (written == QLatin1String("-0.0")) written = QStringLiteral("0.0");
  written.replace(QLatin1Char('.'), decimalSeparator);
  return written;
}

TMoveAllDlg::TMoveAllDlg(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("MoveAllDlg"));
  setProperty("Tag", 1);  // laid out by its layout
  auto* grid = new QGridLayout;
  FHorizontal = AddRow(grid, 0, FHorizontalLbl, QStringLiteral("Horizontal"));
  FVertical = AddRow(grid, 1, FVerticalLbl, QStringLiteral("Vertical"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  // Comes last, when the captions and named buttons that LocalizeFromRes uses exist.
  FinishCreate();
}

// The caption is handed back through the reference without text, which LocalizeFromRes supplies.
// The name yields the object names, so "Vertical" gives EVertical, VerticalUp and VerticalDown.
QLineEdit* TMoveAllDlg::AddRow(QGridLayout* grid, int row, QLabel*& caption, const QString& name) {
  caption = new QLabel(this);
  auto* edit = new QLineEdit(ZeroText(), this);
  edit->setObjectName(QStringLiteral("E") + name);
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  int column = 2;
  for (const bool up : {true, false}) {
    auto* button = new QToolButton(this);
    button->setObjectName(name + (up ? QStringLiteral("Up") : QStringLiteral("Down")));
    button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    button->setFixedHeight(edit->sizeHint().height());
    connect(button, &QToolButton::clicked, this, [this, edit, up] {
      edit->setText(StepMoveAllValue(edit->text(), up, SystemDecimalSeparator()));
      // Focus moves to OK after a step, so Enter can confirm straight away.
      if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKBtn"))) ok->setFocus();
    });
    grid->addWidget(button, row, column++);
  }
  grid->addWidget(new QLabel(QStringLiteral("mm"), this), row, column);
  return edit;
}

void TMoveAllDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strMoving"));
  FHorizontalLbl->setText(GetLangText("strHorizontal") + QLatin1Char(':'));
  FVerticalLbl->setText(GetLangText("strVertical") + QLatin1Char(':'));
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("CancelBtn"))) cancel->setText(GetLangText("strCancel"));
}

// A dialog shown again starts from zero, not from the last offsets.
void TMoveAllDlg::showEvent(QShowEvent* event) {
  FHorizontal->setText(ZeroText());
  FVertical->setText(ZeroText());
  TLocalizedForm::showEvent(event);
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKBtn"))) ok->setFocus();
}

int TMoveAllDlg::EHorizontal() const { return EditTenths(FHorizontal); }
int TMoveAllDlg::EVertical() const { return EditTenths(FVertical); }
