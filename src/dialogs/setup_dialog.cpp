/*
 * Supplies the common parts of setup dialogs: buttons, length fields, the position and size
 * groups, the turn buttons and the course of OK. Showing the dialog fills the fields before the
 * base class handles the event. OK runs CheckFields, then AskSizeQuestions, then WriteFields, and
 * closes only after all three. Lengths are handled as whole tenths of a millimetre and typed in
 * millimetres; ReadLength refuses one by throwing the exception type that accept catches.
 */
#include "dialogs/setup_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/system_routines.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "dialogs/counter_frame.h"
#include "dialogs/setup_lengths.h"

TSetupDialog::TSetupDialog(QWidget* parent) : TLocalizedForm(parent) {}

QString TSetupDialog::GroupCaption(const QString& key) { return u' ' + GetLangText(key) + u' '; }

QString TSetupDialog::EditCaption(const QString& key) { return GetLangText(key) + u':'; }

// Sets OKBtn and CancelBtn and adds the shortcuts, so a dialog should call it once, either
// directly or through NewCounterColumn.
QDialogButtonBox* TSetupDialog::NewButtons() {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OKBtn = buttons->button(QDialogButtonBox::Ok);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setText(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = buttons->button(QDialogButtonBox::Cancel);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A memo takes Return for its lines; Ctrl+Return still confirms.
  for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
    // The shortcut clicks the button instead of calling accept, so it does nothing while OK is
    // disabled. Key_Enter is the key on the number pad.
    auto* shortcut = new QShortcut(QKeySequence(keys), this);
    connect(shortcut, &QShortcut::activated, OKBtn, &QPushButton::click);
  }
  return buttons;
}

// The column already includes the OK and Cancel buttons. Its layout has no parent yet, so the
// caller must add it to one.
TSetupDialog::TCounterColumn TSetupDialog::NewCounterColumn(std::function<QString()> counterText) {
  TCounterColumn column;
  column.Layout = new QVBoxLayout;
  column.Frame = new TCounterFrame(this);
  column.Frame->setObjectName(QStringLiteral("CounterFrame"));
  column.Frame->TextEdit = std::move(counterText);
  column.Layout->addWidget(column.Frame);
  column.Note = new QLabel(this);
  column.Layout->addWidget(column.Note);
  column.Layout->addStretch();
  column.Layout->addWidget(NewButtons());
  return column;
}

QLineEdit* TSetupDialog::NewLengthEdit(const QString& name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  // Five characters hold a value such as 123.4. Qt applies the limit to text set by code as well.
  edit->setMaxLength(5);
  return edit;
}

// With a minimum of 5, an entry of 0.3 mm is 3 tenths and returns 5, while 12.5 mm returns 125.
int TSetupDialog::ReadLength(QLineEdit* edit, int minimumTenths) const {
  const std::optional<double> mm = ReadMillimetres(edit->text());
  // The sign is tested before the conversion to tenths, where a value just below zero could turn
  // into 0 and pass.
  if (!mm || *mm < 0 || TenthsOf(*mm) > MaxLengthTenths) {
    // The range message of the number checks. A length below zero is no length: taken as the
    // minimum it would change the object unasked. From zero up to the minimum is taken as the
    // minimum (a width typed as 0 is the thinnest one), so the range starts there.
    if (edit->isEnabled()) edit->setFocus(Qt::OtherFocusReason);
    throw EMyException(FillPlaceholders(
        GetLangText("strValueOutsideOfRange") + QStringLiteral(": %s - %s."),
        {QString(), QString::number(minimumTenths / 10.0, 'f', 1), QString::number(MaxLengthTenths / 10.0, 'f', 1)}));
  }
  const int tenths = TenthsOf(*mm);
  return tenths < minimumTenths ? minimumTenths : tenths;
}

// A limit of zero or less means no limit. On OK the value and its field are cut to the limit;
// otherwise the focus goes to the field and the result is false. Height is asked about only after
// width has passed, and a width already cut stays cut if height is then refused.
bool TSetupDialog::FitToLabel(int& width, QLineEdit* widthEdit, int& height, QLineEdit* heightEdit) {
  const auto fit = [this](int& value, int limit, QLineEdit* edit, const char* question) {
    if (limit <= 0 || value <= limit) return true;
    if (ShowMessageBox(GetLangText("strWarning"), GetLangText(question), TMsgIcon::Warning, mbOKCancel, mrCancel) !=
        mrOk) {
      edit->setFocus(Qt::OtherFocusReason);
      return false;
    }
    value = limit;
    edit->setText(LengthText(limit));
    return true;
  };
  return fit(width, LabelFacts.WidthMM, widthEdit, "strObjectWidthGreaterThanLabel") &&
         fit(height, LabelFacts.HeightMM, heightEdit, "strObjectHeightGreaterThanLabel");
}

// Creates the fields that LocalizePlaceGroups and ShowPlace use, so it must run before them. The
// group titles and size captions stay empty until LocalizePlaceGroups sets them.
QHBoxLayout* TSetupDialog::NewPlaceGroups(const QString& locationName, const QString& sizeName) {
  auto* groups = new QHBoxLayout;
  LocationGBox = new QGroupBox(this);
  if (!locationName.isEmpty()) LocationGBox->setObjectName(locationName);
  auto* position = new QGridLayout(LocationGBox);
  LeftEdit = NewLengthEdit(QStringLiteral("LeftEdit"));
  TopEdit = NewLengthEdit(QStringLiteral("TopEdit"));
  position->addWidget(new QLabel(QStringLiteral("X:"), LocationGBox), 0, 0);
  position->addWidget(LeftEdit, 0, 1);
  position->addWidget(new QLabel(QStringLiteral("Y:"), LocationGBox), 1, 0);
  position->addWidget(TopEdit, 1, 1);
  groups->addWidget(LocationGBox);
  SizeGBox = new QGroupBox(this);
  if (!sizeName.isEmpty()) SizeGBox->setObjectName(sizeName);
  auto* size = new QGridLayout(SizeGBox);
  WidthEdit = NewLengthEdit(QStringLiteral("WidthEdit"));
  HeightEdit = NewLengthEdit(QStringLiteral("HeightEdit"));
  FWidthLbl = new QLabel(SizeGBox);
  FHeightLbl = new QLabel(SizeGBox);
  size->addWidget(FWidthLbl, 0, 0);
  size->addWidget(WidthEdit, 0, 1);
  size->addWidget(FHeightLbl, 1, 0);
  size->addWidget(HeightEdit, 1, 1);
  groups->addWidget(SizeGBox);
  return groups;
}

void TSetupDialog::LocalizePlaceGroups() {
  LocationGBox->setTitle(GroupCaption("strTopLeft"));
  SizeGBox->setTitle(GroupCaption("strDimensions"));
  FWidthLbl->setText(EditCaption("strWidth"));
  FHeightLbl->setText(EditCaption("strHeight"));
}

void TSetupDialog::ShowPlace(int left, int top, int width, int height) {
  LeftEdit->setText(LengthText(left));
  TopEdit->setText(LengthText(top));
  WidthEdit->setText(LengthText(width));
  HeightEdit->setText(LengthText(height));
}

void TSetupDialog::ShowTurn(QRadioButton* const (&buttons)[4], TFontOrientation turn) {
  // The buttons must stand in the order of the enum from fo0 on, as CheckedTurn maps them back the
  // same way. A turn outside the four checks the first button.
  const int index = static_cast<int>(turn) - static_cast<int>(fo0);
  buttons[index >= 0 && index < 4 ? index : 0]->setChecked(true);
}

TFontOrientation TSetupDialog::CheckedTurn(QRadioButton* const (&buttons)[4], TFontOrientation fallback) {
  for (int i = 0; i < 4; ++i)
    if (buttons[i]->isChecked()) return static_cast<TFontOrientation>(fo0 + i);
  return fallback;
}

void TSetupDialog::accept() {
  try {
    CheckFields();
  } catch (const EMyException& error) {
    // An empty message: the check has already said why in boxes of its own.
    if (!error.Message().isEmpty()) ShowExceptionMessage(error);
    return;
  }
  // A declined question leaves the dialog open with nothing written.
  if (!AskSizeQuestions()) return;
  WriteFields();
  TLocalizedForm::accept();
}

void TSetupDialog::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Refilling the fields then would discard what the user has typed.
  if (!event->spontaneous()) ShowFields();
  TLocalizedForm::showEvent(event);  // sized and placed for the fields just shown
}
