#include "dialogs/text_value_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/date_codes.h"
#include "app/language.h"
#include "app/ui/edit_checks.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "dialogs/color_combo_box.h"
#include "dialogs/counter_frame.h"
#include "dialogs/date_time_form.h"
#include "dialogs/multiplier_form.h"
#include "designer/new_values_form.h"

namespace {

QPushButton* NewValueButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QCheckBox* NewValueCheckBox(QWidget* parent, const char* name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// A linked value read as a number for the calculation preview, blanks dropped and "," or "."
// as the separator. Unlike StrToFloatAnySep, which reads anything else as 0 (as the print does),
// a text that is no number throws, so the preview can say so instead of showing 0.
double LinkedValueNumber(const QString& text) {
  QString plain;
  for (const QChar c : text)
    if (c != QLatin1Char(' ') && c != QChar(0x00A0)) plain += c == QLatin1Char(',') ? QLatin1Char('.') : c;
  double value = 0;
  if (plain.isEmpty() || !Delphi::TryStrToFloat(plain, value, QLatin1Char('.'))) throw EMyException(text);
  return value;
}

}  // namespace

TTextValueDialog::TTextValueDialog(QWidget* parent) : TSetupDialog(parent) {
  NameLbl = new QLabel(this);
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setMaxLength(30);
  SimpleAskCheckBox = NewValueCheckBox(this, "SimpleAskCheckBox");
  ValueCannotBeEmptyChBox = NewValueCheckBox(this, "ValueCannotBeEmptyChBox");
  MustHaveUniqueValueChBox = NewValueCheckBox(this, "MustHaveUniqueValueChBox");
  CheckLastValueChBox = NewValueCheckBox(this, "CheckLastValueChBox");
  CheckLength = new QGroupBox(this);
  CheckLength->setObjectName(QStringLiteral("CheckLength"));
  CheckLength->setCheckable(true);
  CheckLength->setChecked(false);
  auto* lengths = new QGridLayout(CheckLength);
  MaxTextLengthEdit = new QLineEdit(CheckLength);
  MaxTextLengthEdit->setObjectName(QStringLiteral("MaxTextLengthEdit"));
  MinTextLengthEdit = new QLineEdit(CheckLength);
  MinTextLengthEdit->setObjectName(QStringLiteral("MinTextLengthEdit"));
  lengths->addWidget(new QLabel(CheckLength), 0, 0);
  lengths->addWidget(MaxTextLengthEdit, 0, 1);
  lengths->addWidget(new QLabel(CheckLength), 1, 0);
  lengths->addWidget(MinTextLengthEdit, 1, 1);
  LinkChBox = new QGroupBox(this);
  LinkChBox->setObjectName(QStringLiteral("LinkChBox"));
  LinkChBox->setCheckable(true);
  LinkChBox->setChecked(false);
  auto* link = new QVBoxLayout(LinkChBox);
  Source1CBox = new QComboBox(LinkChBox);
  Source1CBox->setObjectName(QStringLiteral("Source1CBox"));
  Source1CBox->setMaxVisibleItems(15);
  link->addWidget(Source1CBox);
  FieldBtn = NewValueButton(this, "FieldBtn");
  CalculateBtn = NewValueButton(this, "CalculateBtn");
  DateTimeBtn = NewValueButton(this, "DateTimeBtn");
  ValueDefinitionBtn = NewValueButton(this, "ValueDefinitionBtn");
  SaveToComaFileChBox = NewValueCheckBox(this, "SaveToComaFileChBox");
  ColorLbl = new QLabel(this);
  ColorComboBox = new TColorComboBox(this);
  ColorComboBox->setObjectName(QStringLiteral("ColorComboBox"));
  InvisibleChBox = NewValueCheckBox(this, "InvisibleChBox");

  connect(LinkChBox, &QGroupBox::toggled, this, [this] { PreviewLink(); });
  connect(Source1CBox, &QComboBox::activated, this, [this] { PreviewLink(); });
  connect(CalculateBtn, &QPushButton::clicked, this, &TTextValueDialog::CalculateBtnClick);
  connect(DateTimeBtn, &QPushButton::clicked, this, &TTextValueDialog::DateTimeBtnClick);
  connect(ValueDefinitionBtn, &QPushButton::clicked, this, &TTextValueDialog::ValueDefinitionBtnClick);
  connect(FieldBtn, &QPushButton::clicked, this, &TTextValueDialog::FieldBtnClick);
}

void TTextValueDialog::LocalizeValueControls() {
  NameLbl->setText(EditCaption("strName"));
  SimpleAskCheckBox->setText(GetLangText("strAskBeforePrint"));
  ValueCannotBeEmptyChBox->setText(GetLangText("strValueCannotBeEmpty") + VlxOnlyMark);
  MustHaveUniqueValueChBox->setText(GetLangText("strMustHaveUniqueValue") + VlxOnlyMark);
  CheckLastValueChBox->setText(GetLangText("strOnlyComponentNameInFilename") + VlxOnlyMark);
  CheckLength->setTitle(GetLangText("strCheckTextLength"));
  auto* lengths = static_cast<QGridLayout*>(CheckLength->layout());
  static_cast<QLabel*>(lengths->itemAtPosition(0, 0)->widget())->setText(EditCaption("strMaximumTextLength"));
  static_cast<QLabel*>(lengths->itemAtPosition(1, 0)->widget())->setText(EditCaption("strMinimumTextLength"));
  LinkChBox->setTitle(GetLangText("strBoundComponent"));
  FieldBtn->setText(GetLangText("strDatabase"));
  CalculateBtn->setText(GetLangText("strCalculate"));
  DateTimeBtn->setText(GetLangText("strDateAndTime"));
  ValueDefinitionBtn->setText(GetLangText("strValueDefinition") + VlxOnlyMark);
  SaveToComaFileChBox->setText(GetLangText("strSaveToComaFile") + VlxOnlyMark);
  InvisibleChBox->setText(GetLangText("strDontPrint"));
  ColorLbl->setText(EditCaption("strColor"));
  ColorComboBox->Retranslate();
}

void TTextValueDialog::ShowValueFields() {
  Source1CBox->clear();
  Source1CBox->addItems(SourceItems);
  const int source = ASources.isEmpty() ? 0 : Source1CBox->findText(ASources.first());
  Source1CBox->setCurrentIndex(std::max(0, source));
  LinkChBox->blockSignals(true);
  LinkChBox->setChecked(ELink);
  LinkChBox->blockSignals(false);
  NameEdit->setText(EObjectName);
  SimpleAskCheckBox->setChecked(EAsk);
  ValueCannotBeEmptyChBox->setChecked(EValueCannotBeEmpty);
  MustHaveUniqueValueChBox->setChecked(EMustHaveUniqueValue);
  CheckLastValueChBox->setChecked(ECheckLastValue);
  ColorComboBox->SetColor(EColor);
  ColorLbl->setVisible(LabelFacts.ColorSupport);
  ColorComboBox->setVisible(LabelFacts.ColorSupport);
  SaveToComaFileChBox->setChecked(ESaveToComaFile);
  CalculateBtn->setEnabled(LinkChBox->isChecked() && !IsNoneText(Source1CBox->currentText()));
  FieldBtn->setEnabled(static_cast<bool>(EditFieldLink));
  ValueDefinitionBtn->setEnabled(static_cast<bool>(EditDefinition));
}

void TTextValueDialog::WriteValueFields() {
  ELink = LinkChBox->isChecked() && Source1CBox->currentIndex() > 0;
  EObjectName = NameEdit->text();
  EAsk = SimpleAskCheckBox->isChecked();
  EValueCannotBeEmpty = ValueCannotBeEmptyChBox->isChecked();
  EMustHaveUniqueValue = MustHaveUniqueValueChBox->isChecked();
  ECheckLastValue = CheckLastValueChBox->isChecked();
  if (LabelFacts.ColorSupport) EColor = ColorComboBox->Color();
  ESaveToComaFile = SaveToComaFileChBox->isChecked();
}

int TTextValueDialog::IntOf(const QLineEdit* edit) { return edit->text().trimmed().toInt(); }

void TTextValueDialog::CheckTextLength(int length, QWidget* textControl) {
  if (!CheckLength->isChecked()) return;
  CheckIntEdit(MaxTextLengthEdit->text(), GetLangText("strMaximumTextLength"), MaxTextLengthEdit, 0, 9999);
  CheckIntEdit(MinTextLengthEdit->text(), GetLangText("strMinimumTextLength"), MinTextLengthEdit, 0, 9999);
  bool refused = false;
  if (const int max = IntOf(MaxTextLengthEdit); max > 0 && length > max) {
    ShowMessageBox(GetLangText("strWarning"), GetLangText("strTextLengthBeyondMaximum") + u'!', TMsgIcon::Warning);
    refused = true;
  }
  if (length < IntOf(MinTextLengthEdit)) {
    ShowMessageBox(GetLangText("strWarning"), GetLangText("strTextLengthBelowMinimum") + u'!', TMsgIcon::Warning);
    refused = true;
  }
  if (refused) {
    textControl->setFocus(Qt::OtherFocusReason);
    throw EMyException(QString());  // already said
  }
}

void TTextValueDialog::SetBold(QPushButton* button, bool on) {
  QFont font = button->font();
  font.setBold(on);
  button->setFont(font);
}

void TTextValueDialog::MarkButtons() {
  SetBold(FieldBtn, !EField.isEmpty());
  SetBold(CalculateBtn, EIsMultiplied());
  SetBold(DateTimeBtn, EIsDate);
  SetBold(ValueDefinitionBtn, !EValueDefinition.isEmpty());
}

void TTextValueDialog::PreviewLink() {
  const QString source = Source1CBox->currentText();
  if (ASources.isEmpty())
    ASources.append(source);
  else
    ASources[0] = source;
  const bool linked = LinkChBox->isChecked() && !IsNoneText(source);
  CalculateBtn->setEnabled(linked);
  if (!linked || !SourceValue) return;
  const QString value = SourceValue(source);
  if (EIsMultiplied()) {
    try {
      const double a = LinkedValueNumber(value);
      const double b = StrToFloatAnySep(EMultiplier);
      SetValueText(QLocale().toString(EKindOfOperation == 1 ? a * b : a - b, 'f', EDigits));
    } catch (const std::exception&) {
      ShowMessageBox(GetLangText("strError"), GetLangText("strIncorrectNumericValue") + u'!', TMsgIcon::Warning);
      SetValueText(value);
    }
  } else if (EIsDate) {
    QString text;
    try {
      FormatDateWithOffset(EDateFormat, EDateOffsetKind, text, 0, StrToFloatAnySep(value), false);
      SetValueText(text);
    } catch (const std::exception&) {
      SetValueText(value);
    }
  } else {
    SetValueText(value);
  }
}

void TTextValueDialog::CalculateBtnClick() {
  TMultiplierForm form(this);
  form.EKindOfOperation = EKindOfOperation;
  form.EMultiplier = EMultiplier;
  form.EDigits = EDigits;
  form.EMultiplierField = EMultiplierField;
  form.SelectField = SelectField;
  if (form.exec() == QDialog::Accepted) {
    EKindOfOperation = form.EKindOfOperation;
    EMultiplier = form.EMultiplier;
    EDigits = form.EDigits;
    EMultiplierField = form.EMultiplierField;
    PreviewLink();
  }
  MarkButtons();
}

void TTextValueDialog::DateTimeBtnClick() {
  bool* zebra = ZebraDateFormatOption();
  TDateTimeForm form(this, EIsDate, EDateDontUpdate, SendAsPrinterFormatOption(), zebra, EDateOffsetField,
                     EDateOffsetKind, EDateOffset, EDateFormat);
  form.SelectField = SelectField;
  if (form.exec() == QDialog::Accepted && EIsDate) {
    QString text;
    try {
      const double base = DateFromStoredMoment && EDateDontUpdate ? EDate : Delphi::DateTimeToDouble(CurrentDateTime());
      FormatDateWithOffset(EDateFormat, EDateOffsetKind, text, EDateOffset, base, zebra && *zebra);
      SetValueText(text);
    } catch (const EMyException&) {
      ShowMessageBox(GetLangText("strError"), GetLangText("strDateFormatError"), TMsgIcon::Warning);
      SetValueText(EDateFormat);
    }
  }
  MarkButtons();
}

void TTextValueDialog::ValueDefinitionBtnClick() {
  if (!EditDefinition) return;
  if (const std::optional<QString> shown = EditDefinition(EValueDefinition, EParser))
    if (EParser) SetValueText(*shown);
  MarkButtons();
}

void TTextValueDialog::FieldBtnClick() {
  if (!EditFieldLink) return;
  if (const std::optional<QString> value =
          EditFieldLink(EField, EConstantExcelRow, EConstantExcelRowEnabled, ESaveToDatabase))
    if (!EField.isEmpty()) SetValueText(*value);
  MarkButtons();
}
