#include "dialogs/date_time_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/date_codes.h"
#include "app/language.h"
#include "app/ui/edit_checks.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"

const QString TDateTimeForm::OffsetKinds = QStringLiteral("sngdmr");

namespace {

const char* const OffsetKindKeys[] = {"strSeconds", "strMinutes", "strHours", "strDays", "strMonths", "strYears"};

// The offset edit as a whole number; none when it is not one.
std::optional<int> OffsetOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

TDateTimeForm::TDateTimeForm(QWidget* owner, bool& isDate, bool& dontUpdate, bool* sendAsPrinterFormat,
                             bool* zebraDateFormat, QString& offsetField, QChar& offsetKind, int& offset,
                             QString& dateFormat)
    : TSetupDialog(owner),
      FIsDate(isDate),
      FDontUpdate(dontUpdate),
      FSendAsPrinterFormat(sendAsPrinterFormat),
      FZebraDateFormat(zebraDateFormat),
      FOffsetField(offsetField),
      FOffsetKind(offsetKind),
      FOffset(offset),
      FDateFormat(dateFormat) {
  setObjectName(QStringLiteral("DateTimeForm"));
  auto* layout = new QVBoxLayout(this);
  ActiveBox = new QCheckBox(this);
  ActiveBox->setObjectName(QStringLiteral("ActiveBox"));
  layout->addWidget(ActiveBox);
  auto* rows = new QFormLayout;
  FFormatLbl = new QLabel(this);
  FormatCombo = new QComboBox(this);
  FormatCombo->setObjectName(QStringLiteral("FormatCombo"));
  FormatCombo->setEditable(true);
  FormatCombo->addItems({"yy-MM-dd", "yyyy-MM-dd", "dd.MM.yyyy", "d MMMM yyyy", "hh:mm", "h:mm", "tt-w"});
  rows->addRow(FFormatLbl, FormatCombo);
  FOffsetLbl = new QLabel(this);
  OffsetEdit = new QLineEdit(this);
  OffsetEdit->setObjectName(QStringLiteral("OffsetEdit"));
  OffsetTypeCombo = new QComboBox(this);
  OffsetTypeCombo->setObjectName(QStringLiteral("OffsetTypeCombo"));
  for (int i = 0; i < OffsetKinds.size(); ++i) OffsetTypeCombo->addItem(QString(), QVariant(OffsetKinds[i]));
  FieldBtn = new QPushButton(this);
  FieldBtn->setObjectName(QStringLiteral("FieldBtn"));
  FieldBtn->setAutoDefault(false);
  auto* offsetRow = new QHBoxLayout;
  offsetRow->addWidget(OffsetEdit, 1);
  offsetRow->addWidget(OffsetTypeCombo);
  offsetRow->addWidget(FieldBtn);
  rows->addRow(FOffsetLbl, offsetRow);
  layout->addLayout(rows);
  ZebraDateFormatChBox = new QCheckBox(this);
  ZebraDateFormatChBox->setObjectName(QStringLiteral("ZebraDateFormatChBox"));
  SendAsPrinterFormatChBox = new QCheckBox(this);
  SendAsPrinterFormatChBox->setObjectName(QStringLiteral("SendAsPrinterFormatChBox"));
  DontUpdateDateCheckBox = new QCheckBox(this);
  DontUpdateDateCheckBox->setObjectName(QStringLiteral("DontUpdateDateCheckBox"));
  layout->addWidget(ZebraDateFormatChBox);
  layout->addWidget(SendAsPrinterFormatChBox);
  layout->addWidget(DontUpdateDateCheckBox);
  auto* example = new QHBoxLayout;
  FExampleLbl = new QLabel(this);
  Example = new QLabel(this);
  Example->setObjectName(QStringLiteral("Example"));
  example->addWidget(FExampleLbl);
  example->addWidget(Example, 1);
  layout->addLayout(example);
  FVLXOnlyLbl = new QLabel(this);
  layout->addWidget(FVLXOnlyLbl);
  layout->addWidget(NewButtons());

  connect(FormatCombo, &QComboBox::editTextChanged, this, &TDateTimeForm::UpdateExample);
  connect(OffsetEdit, &QLineEdit::textChanged, this, &TDateTimeForm::UpdateExample);
  connect(OffsetTypeCombo, &QComboBox::currentIndexChanged, this, &TDateTimeForm::UpdateExample);
  connect(ZebraDateFormatChBox, &QCheckBox::toggled, this, &TDateTimeForm::UpdateExample);
  connect(SendAsPrinterFormatChBox, &QCheckBox::toggled, this, &TDateTimeForm::UpdateExample);
  connect(FieldBtn, &QPushButton::clicked, this, &TDateTimeForm::FieldBtnClick);
  FinishCreate();
}

void TDateTimeForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strDateAndTime"));
  ActiveBox->setText(GetLangText("strUseDateTime"));
  FFormatLbl->setText(EditCaption("strFormat"));
  FOffsetLbl->setText(EditCaption("strOffset"));
  for (int i = 0; i < OffsetTypeCombo->count(); ++i) OffsetTypeCombo->setItemText(i, GetLangText(OffsetKindKeys[i]));
  FieldBtn->setText(GetLangText("strDatabase"));
  ZebraDateFormatChBox->setText(GetLangText("strZebraDateFormat") + QStringLiteral(" *"));
  SendAsPrinterFormatChBox->setText(GetLangText("strSendDateTimeAsPrinterFormat") + QStringLiteral(" *"));
  DontUpdateDateCheckBox->setText(GetLangText("strDontUpdateDate"));
  FExampleLbl->setText(EditCaption("strExample"));
  FVLXOnlyLbl->setText(QStringLiteral("* - ") + GetLangText("strVLXOnly"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TDateTimeForm::ShowFields() {
  // An unknown kind selects seconds.
  OffsetTypeCombo->setCurrentIndex(std::max<int>(0, OffsetKinds.indexOf(FOffsetKind)));
  ActiveBox->setChecked(FIsDate);
  FormatCombo->setEditText(FDateFormat);
  OffsetEdit->setText(QString::number(FOffset));
  SendAsPrinterFormatChBox->setVisible(FSendAsPrinterFormat != nullptr);
  if (FSendAsPrinterFormat) SendAsPrinterFormatChBox->setChecked(*FSendAsPrinterFormat);
  ZebraDateFormatChBox->setVisible(FZebraDateFormat != nullptr);
  if (FZebraDateFormat) ZebraDateFormatChBox->setChecked(*FZebraDateFormat);
  DontUpdateDateCheckBox->setChecked(FDontUpdate);
  FChosenField = FOffsetField;
  FieldBtn->setEnabled(static_cast<bool>(SelectField));
  UpdateExample();
}

void TDateTimeForm::UpdateExample() {
  const QString letter = OffsetTypeCombo->currentData().toString();
  const QChar kind = letter.isEmpty() ? QChar(u's') : letter[0];
  QString text;
  try {
    FormatDateWithOffset(FormatCombo->currentText(), kind, text, OffsetOf(OffsetEdit->text()).value_or(0),
                         Delphi::DateTimeToDouble(CurrentDateTime()), ZebraDateFormatChBox->isChecked());
  } catch (const EMyException& error) {
    text = error.Message();
  }
  Example->setText(text);
}

void TDateTimeForm::CheckFields() {
  // An empty offset is no offset.
  if (ActiveBox->isChecked() && !OffsetEdit->text().trimmed().isEmpty())
    CheckIntEdit(OffsetEdit->text(), GetLangText("strOffset"), OffsetEdit, -MaxOffset, MaxOffset);
}

void TDateTimeForm::WriteFields() {
  FIsDate = ActiveBox->isChecked();
  FDateFormat = FormatCombo->currentText();
  FOffset = OffsetOf(OffsetEdit->text()).value_or(0);
  FOffsetKind = OffsetKinds[OffsetTypeCombo->currentIndex()];
  if (FSendAsPrinterFormat) *FSendAsPrinterFormat = SendAsPrinterFormatChBox->isChecked();
  if (FZebraDateFormat) *FZebraDateFormat = ZebraDateFormatChBox->isChecked();
  FDontUpdate = DontUpdateDateCheckBox->isChecked();
  FOffsetField = FChosenField;
}

void TDateTimeForm::FieldBtnClick() {
  if (!SelectField) return;
  if (const std::optional<TChosenField> chosen = SelectField(FChosenField)) {
    FChosenField = chosen->Field;
    OffsetEdit->setText(chosen->Value);
  }
}
