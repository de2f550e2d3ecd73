#include "dialogs/printer_options_opener.h"

#include "app/my_application.h"
#include "app/printer_info.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "document/thermal_label.h"
#include "printers/thermal_printer.h"
#include "printers/ports/cups_queue.h"
#include "printers/ui/printer_options_form.h"

namespace {

bool RunPrinterOptions(TMainForm& mainForm, const TDesignerDialogContext& context) {
  TMyApplication* settings = MyApplication();
  TMyIniFile* ini = settings ? settings->IniFile() : nullptr;
  if (!settings || !ini) return false;
  TPrinterInfoList& defined = settings->DefinedPrintersList;
  TThermalPrinterOptions dialog(defined, *ini, context.Owner);
  if (context.PrinterName && !context.PrinterName->isEmpty())
    dialog.CurrentPrinter = TPrinterInfo::SearchForPrinter(defined, *context.PrinterName);
  else if (context.Window)
    dialog.CurrentPrinter = context.Window->PrinterInfoObj();
  const QList<TCupsQueueInfo> queues = ListCupsQueues();
  for (const TCupsQueueInfo& queue : queues) dialog.SystemPrinters << queue.Name;
  TCommunicationPortInfo::FillPortList(dialog.Ports, QStringLiteral("/dev"), queues);
  dialog.Rebind = [&mainForm](TPrinterInfo* removed) {
    for (TMDIChild* window : mainForm.LabelWindows()) {
      if (window->PrinterInfoObj() != removed) continue;
      TPrinters stored{};
      window->ThermalLabel().SetPrinterAndPort(QString(), stored);
      window->RefreshCaption();
    }
  };
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  // A label whose printer got another model or port makes its driver again, keeping its
  // own offsets, so its next print goes where the printer now points.
  for (TMDIChild* window : mainForm.LabelWindows()) {
    TPrinterInfo* printer = window->PrinterInfoObj();
    const TThermalPrinter* driver = window->ThermalLabel().ThPrinter();
    if (!printer || !driver || (context.Window == window && !context.PrinterName)) continue;
    if (driver->Model() != printer->Model || driver->PortName() != printer->PortName)
      window->ThermalPrinterChange(*printer, false);
  }
  if (context.PrinterName)
    *context.PrinterName = dialog.CurrentPrinter ? dialog.CurrentPrinter->PrinterName : QString();
  else if (context.Window && dialog.CurrentPrinter)
    context.Window->ThermalPrinterChange(*dialog.CurrentPrinter, context.Window->PrinterShift());
  return confirmed;
}

}  // namespace

void RegisterPrinterOptionsDialog(TDesignerDialogs& dialogs, TMainForm& mainForm) {
  dialogs.Register(TDesignerDialog::PrinterOptions,
                   [&mainForm](const TDesignerDialogContext& context) { return RunPrinterOptions(mainForm, context); });
}
