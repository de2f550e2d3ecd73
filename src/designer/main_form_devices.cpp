// The devices the main window runs: the print-button watcher and the printer status monitor.
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/print_button.h"
#include "document/scales/weight_thread.h"
#include "printers/ui/monitor_form.h"

// Runs the print button and the printer status window for the main window. StartDevices reads the
// INI switches, then opens the monitor, starts the watcher, or does both. StartPrintButtonWatcher
// describes the port as trigger settings and hands them to a weight thread, whose callback prints
// the active label through ButtonPrint, with errors caught by Guarded. The callbacks capture this
// window, so the thread has to be stopped before the window is gone; StopDevices does that first
// and then drops the monitor.
void TMainForm::StartPrintButtonWatcher(const QString& port, std::function<std::unique_ptr<IModemLines>()> lines) {
  TTriggerSettings settings;
  settings.Kind = TTriggerKind::PrintButton;
  settings.Port = port;
  settings.MakeModemLines = std::move(lines);
  settings.Callback = [this](const QString&, const QString&) { Guarded([this] { ButtonPrint(*this); }); };
  // A press that comes while a print runs (it lets events through between labels) waits for it.
  settings.HoldWhile = [this] { return Printing().Running(); };
  settings.Log = [](const QString& line) {
    if (TMyApplication* app = MyApplication()) app->SaveToErrorLog(line);
  };
  StartWeightThread(FPrintButtonThread, std::move(settings));
  if (FPrintButtonThread->PortBusy())
    Dialogs().MessageBox(this, {GetLangText("strWarning"), GetLangText("strPrintButtonPortBusy") + ": " + port,
                                TMsgIcon::Warning, mbOK, mrOk});
}

TMonitorForm* TMainForm::ShowPrinterMonitor() {
  // Built on the first call only; later calls show the same window again until StopDevices resets
  // it.
  if (!FMonitorForm) FMonitorForm = std::make_unique<TMonitorForm>(GetIniFile());
  FMonitorForm->show();
  return FMonitorForm.get();
}

void TMainForm::StartDevices() {
  const TMyIniFile* ini = GetIniFile();
  if (!ini) return;
  if (ini->ReadBool(QStringLiteral("Monitoring"), QStringLiteral("Active"), false)) ShowPrinterMonitor();
  if (ini->ReadBool(QStringLiteral("PrintButton"), QStringLiteral("Active"), false)) {
    const QString legacy = QStringLiteral("KestalonPrzycisk");
    // The older section wins by merely existing, even without a Port entry, which then reads as 1.
    // A value of " 3 " is trimmed and gives COM3.
    const QString number =
        ini->SectionExists(legacy)
            ? ini->ReadString(legacy, QStringLiteral("Port"), QStringLiteral("1"))
            : ini->ReadString(QStringLiteral("PrintButton"), QStringLiteral("Port"), QStringLiteral("1"));
    StartPrintButtonWatcher(QStringLiteral("COM") + number.trimmed());
  }
}

void TMainForm::StopPrintButtonWatcher() { StopWeightThread(FPrintButtonThread); }

void TMainForm::StopDevices() {
  StopWeightThread(FPrintButtonThread);
  FMonitorForm.reset();
}
