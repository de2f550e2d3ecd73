#include "production/ui/operator_waits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "document/thermal_label.h"
#include "printers/ports/serial_port.h"

namespace {
QString WaitText(const char* key) { return GetLangText(QString::fromLatin1(key)); }
}  // namespace

// ---- Scale wait ----

TfrmOperWaga::TfrmOperWaga(TThermalLabel& label, QWidget* parent) : TLocalizedForm(parent), FLabel(label) {
  setObjectName(QStringLiteral("frmOperWaga"));
  setProperty("Tag", 1);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  lbOpis = new QLabel(this);
  lbOpis->setAlignment(Qt::AlignCenter);
  lbOpis->setWordWrap(true);
  layout->addWidget(lbOpis, 1);
  btnBreak = new QPushButton(this);
  btnBreak->setObjectName(QStringLiteral("btnBreak"));
  layout->addWidget(btnBreak, 0, Qt::AlignHCenter);
  connect(btnBreak, &QPushButton::clicked, this, &QDialog::reject);
  resize(356, 131);
  WeightTimer.setInterval(500);
  connect(&WeightTimer, &QTimer::timeout, this, [this] {
    WeightTimer.stop();
    if (FLabel.FFinishWeighting)
      accept();
    else
      WeightTimer.start();
  });
  FinishCreate();
}

void TfrmOperWaga::LocalizeFromRes() {
  setWindowTitle(WaitText("strOperatorWeightWindowTitle"));
  lbOpis->setText(WaitText("strOperatorWeightDescription"));
  btnBreak->setText(WaitText("strOperatorWeightButton"));
}

void TfrmOperWaga::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect frame = main->geometry();
    move(frame.left() + frame.width() - width() - 20, frame.top() + frame.height() - height() - 20);
  }
  WeightTimer.start();
}

int ShowOperatorWeighingForm(QWidget* owner, TThermalLabel& label) {
  label.FFinishWeighting = false;
  label.FNoWeightingLabel = 0;
  label.FPanelOperator = true;
  label.ChangeWeightThread(false);
  TfrmOperWaga form(label, owner);
  form.exec();
  // The scale thread counts each label it printed for the panel (print_weight.h).
  return label.FNoWeightingLabel;
}

// ---- Serial-data wait ----

TWaitForDataForm::TWaitForDataForm(const TMyIniFile& programIni, const QString& portSettingsFile, QWidget* parent)
    : TLocalizedForm(parent), FPortSettingsFile(portSettingsFile) {
  setObjectName(QStringLiteral("WaitForDataForm"));
  setProperty("Tag", 1);
  auto* layout = new QVBoxLayout(this);
  MessageLbl = new QLabel(this);
  MessageLbl->setObjectName(QStringLiteral("MessageLbl"));
  MessageLbl->setAlignment(Qt::AlignCenter);
  MessageLbl->setWordWrap(true);
  layout->addWidget(MessageLbl, 1);
  CancelBtn = new QPushButton(this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  resize(320, 120);
  const QString section = QStringLiteral("WaitForData");
  FPortName = programIni.ReadString(section, QStringLiteral("PortName"), QStringLiteral("COM1"));
  Timer.setSingleShot(true);
  Timer.setInterval(std::max(0, programIni.ReadInteger(section, QStringLiteral("StartupDelay"), 100)));
  connect(&Timer, &QTimer::timeout, this, [this] { OpenPort(); });
  FPollTimer.setInterval(20);
  connect(&FPollTimer, &QTimer::timeout, this, [this] { Poll(); });
  FinishCreate();
}

TWaitForDataForm::~TWaitForDataForm() = default;

void TWaitForDataForm::LocalizeFromRes() {
  setWindowTitle(WaitText("strWaitingForData"));
  MessageLbl->setText(WaitText("strWaitingForData"));
  CancelBtn->setText(WaitText("strCancel"));
}

void TWaitForDataForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  Timer.start();
}

void TWaitForDataForm::Fail(const QString& message) {
  FPollTimer.stop();
  if (FSerialPort) FSerialPort->Close();
  FSerialPort.reset();
  MessageLbl->setText(message);
}

void TWaitForDataForm::OpenPort() {
  const std::optional<QString> device = WaitForDataDevice(FPortName);
  if (!device) {
    Fail(FillPlaceholders(WaitText("strWaitForDataBadPort"), {FPortName}));
    return;
  }
  FSerialPort = std::make_unique<TSerialPort>(1, FPortSettingsFile, QStringLiteral("WaitForData"));
  FSerialPort->SetDevicePath(*device);
  if (!FSerialPort->Open()) {
    Fail(FillPlaceholders(WaitText("strWaitForDataPortFailed"), {FPortName}));
    return;
  }
  // Each poll takes only what is waiting, so the window never blocks on the port.
  TCommTimeouts timeouts;
  timeouts.ReadIntervalTimeout = MAXDWORD;
  FSerialPort->PortHandle()->SetCommTimeouts(timeouts);
  FPollTimer.start();
}

void TWaitForDataForm::Poll() {
  if (!FSerialPort) return;
  TCommDevice* handle = FSerialPort->PortHandle();
  QString line;
  const TSerialLineStatus status =
      FReader.Read([handle](char* buffer, std::int64_t n) { return handle->Read(buffer, n); }, line);
  switch (status) {
    case TSerialLineStatus::Line:
      ReadData = line;
      accept();
      break;
    case TSerialLineStatus::TooLong:
      Fail(FillPlaceholders(WaitText("strWaitForDataTooLong"), {QString::number(MaxSerialLineLength)}));
      break;
    case TSerialLineStatus::ReadError:
      Fail(FillPlaceholders(WaitText("strWaitForDataPortFailed"), {FPortName}));
      break;
    case TSerialLineStatus::NoLineYet:
      break;
  }
}

void TWaitForDataForm::done(int result) {
  Timer.stop();
  FPollTimer.stop();
  if (FSerialPort) FSerialPort->Close();
  FSerialPort.reset();
  TLocalizedForm::done(result);
}
