/*
 * Shows a printer's status in a small window and polls only while that window is visible. Showing
 * it reads place and port from the INI and creates the monitor; hiding or destroying it saves the
 * place and drops the monitor. FMonitor being set therefore also means that the window is shown.
 */
#include "printers/ui/monitor_form.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "printers/monitor/printer_monitor.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kMonitoring = QStringLiteral("Monitoring");
}

TMonitorForm::TMonitorForm(TMyIniFile* ini, QWidget* parent) : TLocalizedForm(parent), FIni(ini) {
  setObjectName(QStringLiteral("MonitorForm"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setFixedSize(290, 142);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 9, 13);
  Memo = new QPlainTextEdit(this);
  Memo->setReadOnly(true);
  Memo->setFont(QFont(QStringLiteral("Arial")));
  layout->addWidget(Memo);
  LocalizeFromRes();
}

TMonitorForm::~TMonitorForm() {
  // After a hide FMonitor is null and the place already saved, so it is not written twice.
  if (FMonitor) SavePlace();  // shown until now
  // The monitor's callback writes into Memo, so it must be gone before the base class destroys the
  // child widgets.
  FMonitor.reset();
}

void TMonitorForm::LocalizeFromRes() { setWindowTitle(GetLangText(QStringLiteral("strMonitorCaption"))); }

void TMonitorForm::StartMonitor(const QString& portName) {
  // Dropped first, because the assignment below would build the new monitor while the old one
  // still exists, and both might use the same port.
  FMonitor.reset();
  FMonitor = std::make_unique<TPrinterMonitor>(portName, FIni ? FIni->FileName() : QString(),
                                               [this](const QString& status) { Memo->setPlainText(status); });
}

void TMonitorForm::ChangeMonitorPort(const QString& portName) {
  // A hidden window starts nothing; its next showing reads the port from the INI.
  if (FMonitor) StartMonitor(portName);
}

void TMonitorForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->geometry().width() : 1024;
  // The default place touches the right edge of the screen: 1920 wide less the window's 290 gives
  // 1630.
  const int left =
      FIni ? FIni->ReadInteger(kMonitoring, QStringLiteral("Left"), screenWidth - width()) : screenWidth - width();
  const int top = FIni ? FIni->ReadInteger(kMonitoring, QStringLiteral("Top"), 84) : 84;
  move(left, top);
  StartMonitor(FIni ? FIni->ReadString(kMonitoring, QStringLiteral("PortName"), QStringLiteral("COM1"))
                    : QStringLiteral("COM1"));
}

void TMonitorForm::hideEvent(QHideEvent* event) {
  if (FMonitor) SavePlace();
  FMonitor.reset();
  TLocalizedForm::hideEvent(event);
}

void TMonitorForm::SavePlace() {
  if (!FIni) return;
  FIni->WriteInteger(kMonitoring, QStringLiteral("Left"), x());
  FIni->WriteInteger(kMonitoring, QStringLiteral("Top"), y());
}
