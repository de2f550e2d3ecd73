#include "dialogs/datamatrix_data_form.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/language.h"

namespace {

const char* const DMFormats[] = {"auto",    "10x10", "12x12", "14x14", "16x16", "18x18",   "20x20",   "22x22",
                                 "24x24",   "26x26", "32x32", "36x36", "40x40", "44x44",   "48x48",   "52x52",
                                 "64x64",   "72x72", "80x80", "88x88", "96x96", "104x104", "120x120", "132x132",
                                 "144x144", "8x18",  "8x32",  "12x26", "12x36", "16x36",   "16x48"};

}  // namespace

TDatamatrixDataForm::TDatamatrixDataForm(QWidget* owner) : TSetupDialog(owner) {
  setObjectName(QStringLiteral("DatamatrixDataForm"));
  setWindowTitle(QStringLiteral("Datamatrix"));
  auto* layout = new QVBoxLayout(this);
  FValueLbl = new QLabel(this);
  ValueMemo = new QPlainTextEdit(this);
  ValueMemo->setObjectName(QStringLiteral("ValueMemo"));
  layout->addWidget(FValueLbl);
  layout->addWidget(ValueMemo);
  auto* rows = new QGridLayout;
  FormatLbl = new QLabel(QStringLiteral("Format:"), this);
  FormatCombo = new QComboBox(this);
  FormatCombo->setObjectName(QStringLiteral("FormatCombo"));
  FormatCombo->setMaxVisibleItems(20);
  EncodingLbl = new QLabel(this);
  EncodingCombo = new QComboBox(this);
  EncodingCombo->setObjectName(QStringLiteral("EncodingCombo"));
  EncodingCombo->addItems({"auto", "ASCII", "C40", "TEXT", "BASE256"});
  rows->addWidget(FormatLbl, 0, 0);
  rows->addWidget(FormatCombo, 0, 1);
  rows->addWidget(EncodingLbl, 1, 0);
  rows->addWidget(EncodingCombo, 1, 1);
  layout->addLayout(rows);
  layout->addWidget(NewButtons());
  connect(EncodingCombo, &QComboBox::activated, this, [this] { FEncodingChosen = true; });
  FinishCreate();
}

void TDatamatrixDataForm::LocalizeFromRes() {
  FValueLbl->setText(EditCaption("strValue"));
  EncodingLbl->setText(EditCaption("strEncoding"));
  if (!QRMode()) FormatLbl->setText(EditCaption("strFormat"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TDatamatrixDataForm::ShowFields() {
  FormatCombo->clear();
  if (QRMode()) {
    FormatLbl->setText(QStringLiteral("Format:"));
    for (int version = 1; version <= 40; ++version) FormatCombo->addItem(QString::number(version));
    FormatCombo->setCurrentIndex(QRPreferredVersion - 1);  // none for 0
  } else {
    FormatLbl->setText(EditCaption("strFormat"));
    for (const char* format : DMFormats) FormatCombo->addItem(QString::fromLatin1(format));
    FormatCombo->setCurrentIndex(DMPreferredFormat);
  }
  EncodingCombo->setCurrentIndex(DMEncodingMode < 5 ? DMEncodingMode : 0);
  FEncodingChosen = false;
  ValueMemo->setPlainText(Value);
  ValueMemo->setFocus(Qt::OtherFocusReason);
}

void TDatamatrixDataForm::WriteFields() {
  const int format = FormatCombo->currentIndex();
  if (QRMode())
    QRPreferredVersion = format + 1;
  else if (format >= 0)
    DMPreferredFormat = static_cast<TDMPreferredFormat>(format);
  // An encodation the list does not offer stays unless another was picked.
  if (FEncodingChosen || DMEncodingMode < 5)
    DMEncodingMode = static_cast<TDMEncodingMode>(std::max(0, EncodingCombo->currentIndex()));
  Value = ValueMemo->toPlainText();
}
