#include "printers/ui/transmission_setup_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/ok_cancel_buttons.h"

namespace {

QString TransmissionText(const char* key) { return GetLangText(QString::fromLatin1(key)); }

constexpr TPrinterSet FastModels = ZebraModels + AveryModels;
constexpr TPrinterSet Speed57600Models{pmCLP9001, pmCLP9301, pmCLP8301, pmSatoCL408e, pmSatoCL412e, pmCLP521,
                                       pmCLP621,  pmCLP631,  pmCLS700,  pmCLS700R,    pmCLS703,     pmCLS703R,
                                       pmCLS621,  pmCLS631,  pmCLS521,  pmCLS400DT,   pmCLS700DT,   pmCLS6621,
                                       pmCLE720,  pmCLE730,  pmCLE300,  pmCLE303};
constexpr TPrinterSet Speed38400Models{pmCLP1001,  pmCLP2001, pmCLP6001, pmCLP6401,    pmCLP7001,    pmCLP7002,
                                       pmCLP7401,  pmCLP9301, pmCLP8301, pmSatoCL408e, pmSatoCL412e, pmCLP7201e,
                                       pmCLP7202e, pmCLP521,  pmCLP621,  pmCLP631,     pmCLS700,     pmCLS700R,
                                       pmCLS703,   pmCLS703R, pmCLS621,  pmCLS631,     pmCLS521,     pmCLS400DT,
                                       pmCLS700DT, pmCLS6621, pmCLE720,  pmCLE730,     pmCLE300,     pmCLE303};

}  // namespace

QStringList TransmissionSpeedsOf(TPrinters model) {
  QStringList speeds{"300", "600", "1200", "2400", "4800", "9600", "19200"};
  const bool fast = FastModels.Contains(model);
  if (fast || Speed38400Models.Contains(model)) speeds << "38400";
  if (fast || Speed57600Models.Contains(model)) speeds << "57600";
  if (fast || (Speed57600Models.Contains(model) && model != pmSatoCL408e && model != pmSatoCL412e)) speeds << "115200";
  return speeds;
}

TTransmissionSetupDlg::TTransmissionSetupDlg(QWidget* parent) : TLocalizedForm(parent) {
  setProperty("Tag", 1);
  auto* main = new QVBoxLayout(this);
  auto* speedRow = new QFormLayout;
  SpeedCombo = new QComboBox(this);
  speedRow->addRow(TransmissionText("strSpeed") + u':', SpeedCombo);
  main->addLayout(speedRow);

  auto* bitsGroup = new QGroupBox(u' ' + TransmissionText("strDataBits") + u' ', this);
  auto* bitsLayout = new QHBoxLayout(bitsGroup);
  Bits7 = new QRadioButton(TransmissionText("str7Bits"), bitsGroup);
  Bits8 = new QRadioButton(TransmissionText("str8Bits"), bitsGroup);
  bitsLayout->addWidget(Bits7);
  bitsLayout->addWidget(Bits8);
  Bits8->setChecked(true);
  main->addWidget(bitsGroup);

  auto* parityGroup = new QGroupBox(u' ' + TransmissionText("strParity") + u' ', this);
  auto* parityLayout = new QHBoxLayout(parityGroup);
  ParityNone = new QRadioButton(TransmissionText("strWithout"), parityGroup);
  ParityOdd = new QRadioButton(TransmissionText("strOddParity"), parityGroup);
  ParityEven = new QRadioButton(TransmissionText("strEvenParity"), parityGroup);
  for (QRadioButton* radio : {ParityNone, ParityOdd, ParityEven}) parityLayout->addWidget(radio);
  ParityNone->setChecked(true);
  main->addWidget(parityGroup);

  OKBtn = NewOkButton(this, QStringLiteral("OK"));
  CancelBtn = NewCancelButton(this, TransmissionText("strCancel"));
  main->addLayout(NewOkCancelRow(OKBtn, CancelBtn));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
}

void TTransmissionSetupDlg::LocalizeFromRes() { setWindowTitle(TransmissionText("strTransmissionParameters")); }

void TTransmissionSetupDlg::Prepare() {
  SpeedCombo->clear();
  SpeedCombo->addItems(TransmissionSpeedsOf(AModel));
  int index = SpeedCombo->findText(QString::number(ABaudRate));
  if (index < 0) index = SpeedCombo->findText(QStringLiteral("38400"));
  if (index < 0) index = SpeedCombo->findText(QStringLiteral("19200"));
  SpeedCombo->setCurrentIndex(index);
  if (AByteSize == 7) Bits7->setChecked(true);
  if (AByteSize == 8) Bits8->setChecked(true);
  if (AParity == 0) ParityNone->setChecked(true);
  if (AParity == 1) ParityOdd->setChecked(true);
  if (AParity == 2) ParityEven->setChecked(true);
  OKBtn->setFocus();
}

int TTransmissionSetupDlg::exec() {
  Prepare();
  return TLocalizedForm::exec();
}

void TTransmissionSetupDlg::done(int result) {
  if (result == QDialog::Accepted) {
    ABaudRate = SpeedCombo->currentText().toUInt();
    AByteSize = Bits7->isChecked() ? 7 : 8;
    AParity = ParityOdd->isChecked() ? 1 : ParityEven->isChecked() ? 2 : 0;
  }
  TLocalizedForm::done(result);
}
