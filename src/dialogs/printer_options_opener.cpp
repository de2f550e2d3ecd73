#include "dialogs/printer_options_opener.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <tuple>
#include <vector>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "base/my_exception.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "document/thermal_label.h"
#include "printers/thermal_printer.h"
#include "printers/ports/cups_queue.h"
#include "printers/ui/printer_options_form.h"
#include "printers/ui/printer_tools_tab.h"

namespace {

// Whether two printers have the same stored settings (the keys of a PrinterOptions section);
// the dialog's bookkeeping and the operator's extra offsets do not count.
bool SameStoredSettings(const TPrinterInfo& a, const TPrinterInfo& b) {
  const auto stored = [](const TPrinterInfo& p) {
    return std::tie(p.PrinterName, p.Model, p.CutterOffsetValue, p.CutterOffsetDontSend, p.PeelerOffsetValue,
                    p.PeelerOffsetDontSend, p.TearOffOffsetValue, p.TearOffOffsetDontSend, p.ApplicatorOffsetValue,
                    p.ApplicatorOffsetDontSend, p.PrintOutOffsetValue, p.PrintOutOffsetDontSend, p.CurrentAddOnOffset,
                    p.FlashMemoryCard, p.RTC, p.BarcodeVerifier, p.UseAS400, p.SensorType, p.PrinterDPI, p.PortName,
                    p.PortBaudRate, p.PortByteSize, p.PortParity, p.PrinterDriver, p.IsGlobal, p.DoubleHeat,
                    p.PrintMode, p.RibbonSaver, p.SendBeforePrint, p.SendBeforeLabel, p.SendAfterLabel,
                    p.SendAfterPrint);
  };
  return stored(a) == stored(b);
}

// The label files the user picks to load into printer memory; empty when cancelled.
QStringList ChooseLabelsForMemory(TMainForm& mainForm, QWidget* owner) {
  TFileDialogRequest request;
  request.Caption = GetLangText(QStringLiteral("strOpen"));
  request.Filters = {GetLangText(QStringLiteral("strAllLabelFiles")) + QStringLiteral(" (*.vlt *.vlx)"),
                     GetLangText(QStringLiteral("strLabelFiles")) + QStringLiteral(" (*.vlt)"),
                     GetLangText(QStringLiteral("strNewLabelFiles")) + QStringLiteral(" (*.vlx)"),
                     GetLangText(QStringLiteral("strXMLFiles")) + QStringLiteral(" (*.xml)")};
  const TMyIniFile* ini = mainForm.GetIniFile();
  const int index = ini ? ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("DefaultLabelFileFormat"), 3) : 3;
  request.FilterIndex = std::clamp(index - 1, 0, 3);
  if (TMyApplication* settings = MyApplication()) request.Folder = settings->GetDefaultLabelsPath();
  return mainForm.Dialogs().ChooseFilesToOpen(owner, request);
}

// Opens the label (or brings its window forward), puts it on the printer for this job and
// stores it in the printer's flash memory under its file name. A window opened here is closed
// again without a question; one that was open already goes back to its own printer.
void SendLabelToPrinterMemory(TMainForm& mainForm, const QString& file, TPrinterInfo& printer) {
  // The folder the labels came from is the one the next label choice of the main window
  // starts in, whether this label goes in or not.
  mainForm.MyIniDir = QFileInfo(file).path();
  // A label that does not go in is said like a damaged one, so the end of the run never
  // stands for labels that stayed out.
  const auto notSent = [&file] {
    return EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strLabelNotSentToMemory")), {QFileInfo(file).fileName()}));
  };
  const bool wasOpen = mainForm.CheckLabelAndActivate(file);
  if (!wasOpen && !mainForm.OpenLabel(file)) throw notSent();
  TMDIChild* window = mainForm.ActiveLabel();
  if (!window) throw notSent();
  TPrinterInfo* ownPrinter = window->PrinterInfoObj();
  struct TGiveBack {
    TMainForm& Main;
    TMDIChild* Window;
    bool WasOpen;
    TPrinterInfo* Own;
    ~TGiveBack() {
      try {
        if (!WasOpen) {
          Window->ThermalLabel().FDontAskForSave = true;
          Window->ThermalLabel().FModified = false;
          if (QWidget* frame = Window->parentWidget()) delete frame;
        } else if (Own) {
          Window->ThermalPrinterChange(*Own, false);
        } else {
          // The printer given is the dialog's working copy: the label must not keep it.
          TPrinters stored{};
          Window->ThermalLabel().SetPrinterAndPort(QString(), stored);
        }
      } catch (...) {
        // The window stays as it is; the label itself was sent or its error is being shown.
      }
      QApplication::processEvents();
    }
  } giveBack{mainForm, window, wasOpen, ownPrinter};
  window->ThermalPrinterChange(printer, false);
  TUnattendedPrint answers;
  answers.RecordsRange = window->ThermalLabel().FRecordsRange;
  answers.MemoryName = QFileInfo(file).completeBaseName().left(8);
  if (mainForm.Printing().PrintWithoutWindows(*window, answers) != TPrintOutcome::Printed) throw notSent();
}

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
  // A label without a printer gets one of the model it is laid out for.
  if (context.Window && !context.Window->PrinterInfoObj()) dialog.LabelModel = context.Window->Printer();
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
  dialog.Tools->ActiveLabelMedia = [&mainForm]() -> std::optional<TTestMedia> {
    TMDIChild* window = mainForm.ActiveLabel();
    if (!window) return std::nullopt;
    const TThermalLabel& label = window->ThermalLabel();
    return TTestMedia{label.PaperKind(), label.PrintDirection(), label.WidthMM(), label.HeightMM()};
  };
  dialog.Tools->PrinterWasReset = [&mainForm] {
    for (TMDIChild* window : mainForm.LabelWindows()) window->SetPrinted(false);
  };
  dialog.Tools->SendLabelToMemory = [&mainForm](const QString& file, TPrinterInfo& printer) {
    SendLabelToPrinterMemory(mainForm, file, printer);
  };
  dialog.Tools->ChooseLabelFiles = [&mainForm, &dialog] { return ChooseLabelsForMemory(mainForm, &dialog); };
  // The definitions the open labels print on, as they were before the dialog: the dialog
  // changes them in place (Apply, or Yes on closing).
  struct TKeptDefinition {
    TMDIChild* Window;
    const TPrinterInfo* Printer;
    TPrinterInfo Settings;
  };
  std::vector<TKeptDefinition> before;
  for (TMDIChild* window : mainForm.LabelWindows())
    if (const TPrinterInfo* printer = window->PrinterInfoObj()) {
      before.push_back({window, printer, TPrinterInfo()});
      before.back().Settings.Assign(*printer);
    }
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  // A label whose printer's definition changed is bound to it again, as choosing that printer
  // binds it: a new driver for its model, port and resolution, and the label's objects follow
  // the resolution, so its next print is the printer's as it is now defined.
  for (TMDIChild* window : mainForm.LabelWindows()) {
    TPrinterInfo* printer = window->PrinterInfoObj();
    const TThermalPrinter* driver = window->ThermalLabel().ThPrinter();
    if (!printer || !driver || (context.Window == window && !context.PrinterName)) continue;
    // A label the dialog bound elsewhere (its printer was deleted) is bound already.
    const auto kept =
        std::find_if(before.begin(), before.end(), [window](const auto& b) { return b.Window == window; });
    const bool changed =
        kept != before.end() && kept->Printer == printer && !SameStoredSettings(kept->Settings, *printer);
    if (changed || driver->Model() != printer->Model || driver->PortName() != printer->PortName)
      window->ThermalPrinterChange(*printer, window->PrinterShift());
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
