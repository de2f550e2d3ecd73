/*
 * Links the label options dialog to the designer's dialog registry. When the registered handler
 * runs, it may first let the user define a printer, then copies the window's label settings into
 * the dialog's exchange fields, runs the dialog modally and, after OK, writes the fields back to
 * the window. Printers are passed around as plain pointers into the shared list of defined
 * printers, which owns them. The callbacks given to the dialog refer to the window, the registry
 * and that list, so all three must outlive it.
 */
#include "dialogs/label_options_opener.h"

#include <QApplication>
#include <QFileInfo>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "app/system_routines.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "dialogs/label_options_dialog.h"
#include "dialogs/value_definition_form.h"
#include "document/formula/art_formula.h"
#include "document/thermal_label.h"
#include "printers/th_printer_info.h"
#include "printers/ui/printer_options_form.h"

namespace {

// The label keeps its media kind as a signed byte (-1 holes); the dialog as 0..2 or 255.
int DialogPaperKind(TLabelPaperKind kind) { return kind == -1 ? PaperKindHoles : kind; }
// The way back after OK: 255 becomes -1, while 0, 1 and 2 pass unchanged.
TLabelPaperKind LabelPaperKind(int kind) { return kind == PaperKindHoles ? -1 : kind; }

// The printer a label has when no printer is defined: its stored name, else its model's.
QString OwnPrinterName(const TThermalLabel& label) {
  if (!label.FPrinterName.isEmpty()) return label.FPrinterName;
  // A label may have no driver, and a driver's model may have no entry; both cases fall through to
  // the dash.
  if (const TThermalPrinter* printer = label.ThPrinter())
    if (const TThPrinterInfo* model = GetPrinterModelInfo(static_cast<int>(printer->Model()))) return model->Name;
  return QStringLiteral("-");
}

// Finds the first printer with exactly this name, letter case included. An unknown name gives the
// first printer of the list, and null comes back only for an empty list. The list keeps ownership.
TPrinterInfo* PrinterNamed(TPrinterInfoList& list, const QString& name) {
  for (const auto& printer : list)
    if (printer->PrinterName == name) return printer.get();
  return list.empty() ? nullptr : list.front().get();
}

// Besides reading the window, this can bind it to a printer, so the caller must remember the
// earlier one beforehand. Both the INI file and the list may be null.
void FillDialog(TLabelOptionsDlg& dialog, TMDIChild& window, TDesignerDialogs& dialogs, TPrinterInfoList* defined) {
  TThermalLabel& label = window.ThermalLabel();
  TMyIniFile* ini = window.IniFile();
  dialog.IniFile = ini;
  dialog.ELabelWidth = window.WidthMM();
  dialog.ELabelHeight = window.HeightMM();
  dialog.EPaperKind = DialogPaperKind(window.PaperKind());
  dialog.EPaintMode = window.PaintMode();
  dialog.EReadOnly = window.LReadOnly();
  // A new label made from a template gives false here, so its size and media do not become the
  // defaults for new labels.
  dialog.SizeFromIni = window.NewLabel && !window.FromTemplate;
  dialog.EHDotSize = window.HDotSize();
  dialog.EVDotSize = window.VDotSize();
  dialog.ECodePage = static_cast<int>(window.CodePage());
  dialog.EPrinterShift = window.PrinterShift();
  dialog.EActiveKit = window.ActiveKit();
  dialog.ESwapFileName = window.SwapFileName();
  dialog.ESummaryLabel = window.SummaryLabel();
  dialog.ENoOfItems = window.NoOfItems();
  dialog.ESummaryCopies = window.SummaryCopies();
  dialog.ETryKitsFastPrint = window.TryKitsFastPrint();
  dialog.EIncompleteKit = window.IncompleteKit();
  dialog.EConfirmKitPrint = window.ConfirmKitPrint();
  // The stored index may be missing (-1) or come from a longer list: with three printers, index 3
  // is refused and the label stays without one. This has to come before ESelectedPrinter is read,
  // or the dialog would open without the printer bound here.
  if (!window.PrinterInfoObj() && defined && ini) {
    const int index = ini->ReadInteger("Settings", "PrinterDefinedIdx", -1);
    if (index >= 0 && index < static_cast<int>(defined->size())) window.SetPrinterInfoObj((*defined)[index].get());
  }
  dialog.ESelectedPrinter = window.PrinterInfoObj();
  dialog.EBackGndActive = window.BackgroundActive();
  dialog.EBackGndStretch = window.BackgroundStretch();
  dialog.EBackGndFilename = window.BackgroundFileName();
  dialog.EBackGndSaveInLabel = window.BackgroundSaveInLabel();
  dialog.EParserEnabled = window.Parser();
  dialog.EValueDefinition = window.ValueDefinition();
  dialog.EWriteToExcelEnabled = window.WriteToExcelEnabled();
  dialog.EFastFrames = window.FastFrames();
  dialog.ERows = window.Rows();
  dialog.EColumns = window.Columns();
  dialog.ERowGap = window.RowGap();
  dialog.EColumnGap = window.ColumnGap();
  dialog.EPrintDirection = label.FPrintDirection;
  dialog.ESaveToLog = window.SaveToLogSettings();
  dialog.EVerifying = window.BarcodeVerifyingSettings();

  dialog.DefinedPrinters = [defined]() -> const TPrinterInfoList* { return defined; };
  dialog.OwnPrinterName = OwnPrinterName(label);
  QWidget* owner = &dialog;
  if (dialogs.Has(TDesignerDialog::PrinterOptions))
    dialog.EditPrinters = [&dialogs, &window, owner](const QString& current) {
      // The printer options dialog gets the address of this copy and may replace the name in it;
      // if it leaves the name alone, the current one is returned.
      QString name = current;
      dialogs.Run(TDesignerDialog::PrinterOptions, {owner, &window, nullptr, &name});
      return name;
    };
  if (dialogs.HasSaveToLogEditor())
    dialog.EditSaveToLog = [&dialogs, &window, owner](TSaveToLogSettings& settings) {
      return dialogs.EditSaveToLogSettings(owner, &window, settings, true);
    };
  // The editor needs an INI file by reference, so without one the callback stays unset.
  if (ini)
    dialog.EditDefinition = [&label, ini, owner](QString& definition, bool& parser) {
      // Cancel leaves before the trial computation, so a formula error is shown only for a
      // definition that was accepted.
      if (!EditValueDefinition(definition, parser, &label, *ini, owner)) return false;
      if (parser) {
        // Computed once to show its error; the definition is kept all the same.
        try {
          TArtFormula formula(&label);
          formula.ComputeStr(definition);
        } catch (const std::exception& error) {
          ShowExceptionMessage(error);
        }
      }
      return true;
    };
  dialog.ChooseFile = [&dialogs, owner](const TFileDialogRequest& request) {
    const QStringList files = dialogs.ChooseFilesToOpen(owner, request);
    return files.isEmpty() ? QString() : files.first();
  };
  dialog.AddPages(dialogs.LabelOptionsPages(), &window);
}

// Several steps compare a field with the window's present value to decide whether costlier work is
// needed, so each such comparison must come before the setter that makes the two equal.
void ApplyDialog(const TLabelOptionsDlg& dialog, TMDIChild& window) {
  TThermalLabel& label = window.ThermalLabel();
  window.SetFastFrames(dialog.EFastFrames);
  window.SetRows(dialog.ERows);
  window.SetColumns(dialog.EColumns);
  window.SetRowGap(dialog.ERowGap);
  window.SetColumnGap(dialog.EColumnGap);
  window.SetSaveToLogSettings(dialog.ESaveToLog);
  window.SetBarcodeVerifyingSettings(dialog.EVerifying);
  // OK marks the label as modified even when no field was changed.
  window.SetModified(true);
  window.SetPaperKind(LabelPaperKind(dialog.EPaperKind));
  window.SetPaintMode(dialog.EPaintMode);
  window.SetCodePage(static_cast<TCitizenCodePage>(dialog.ECodePage));
  if (dialog.ELabelWidth != window.WidthMM() || dialog.ELabelHeight != window.HeightMM())
    window.SetSize(dialog.ELabelWidth, dialog.ELabelHeight);
  window.SetLReadOnly(dialog.EReadOnly);
  window.SetActiveKit(dialog.EActiveKit);
  window.SetSwapFileName(dialog.ESwapFileName);
  window.SetSummaryLabel(dialog.ESummaryLabel);
  window.SetNoOfItems(dialog.ENoOfItems);
  window.SetSummaryCopies(dialog.ESummaryCopies);
  window.SetTryKitsFastPrint(dialog.ETryKitsFastPrint);
  window.SetIncompleteKit(dialog.EIncompleteKit);
  window.SetConfirmKitPrint(dialog.EConfirmKitPrint);
  window.SetBackgroundActive(dialog.EBackGndActive);
  window.SetBackgroundStretch(dialog.EBackGndStretch);
  window.SetBackgroundFileName(dialog.EBackGndFilename);
  window.SetBackgroundSaveInLabel(dialog.EBackGndSaveInLabel);
  // The picture is read again only when it is active and its file exists; otherwise this step
  // leaves the image in the label alone.
  if (dialog.EBackGndActive && QFileInfo::exists(dialog.EBackGndFilename))
    label.FBackgroundImage.LoadFromFile(dialog.EBackGndFilename);
  window.SetHDotSize(dialog.EHDotSize);
  window.SetVDotSize(dialog.EVDotSize);
  // A label without a driver yet (its printer was defined just now, before the dialog) is put
  // on the chosen printer as well, though the dialog opened with that printer chosen.
  if (dialog.ESelectedPrinter &&
      (window.NewLabel || !window.ThPrinter() || dialog.ESelectedPrinter != window.PrinterInfoObj() ||
       dialog.EPrinterShift != window.PrinterShift())) {
    // The shift is stored only after the condition has compared it with the old one. Set earlier,
    // a change of shift alone would no longer lead to the printer change.
    window.SetPrinterShift(dialog.EPrinterShift);
    window.ThermalPrinterChange(*dialog.ESelectedPrinter, window.PrinterShift());
  } else {
    window.SetPrinterShift(dialog.EPrinterShift);
    if (dialog.EOwnPrinterChosen) window.KeepNewLabelOnOwnPrinter();
  }
  window.SetValueDefinition(dialog.EValueDefinition);
  window.SetParser(dialog.EParserEnabled);
  // The database is reopened only when this choice changed and a database is set. The new value is
  // stored first, so that closing and loading run with it.
  if (dialog.EWriteToExcelEnabled != window.WriteToExcelEnabled()) {
    window.SetWriteToExcelEnabled(dialog.EWriteToExcelEnabled);
    if (!window.FullDatabaseName().isEmpty()) {
      label.CloseDatabase();
      label.LoadDatabase();
    }
  }
}

// Returns true only when the fields were applied to the window; a missing window, Cancel or no
// printer choice gives false.
bool LabelOptions(TDesignerDialogs& dialogs, const TDesignerDialogContext& context) {
  TMDIChild* window = context.Window;
  if (!window) return false;
  TMyApplication* settings = MyApplication();
  TPrinterInfoList* defined = settings ? &settings->DefinedPrintersList : nullptr;
  if (defined && defined->empty() && dialogs.Has(TDesignerDialog::PrinterOptions)) {
    // Asked here, not by the printer options dialog, so that No opens no dialog: the label
    // then keeps the printer it was made for, and its options can still define one. On Yes
    // the new printer, of the label's model, joins the list as an unsaved one and the dialog
    // opens on it.
    std::unique_ptr<TPrinterInfo> added;
    if (TThermalPrinterOptions::AskAndAddNewPrn(*defined, added, window->Printer())) {
      // The address and the name are taken before the move into the list, which leaves the local
      // pointer empty.
      const TPrinterInfo* const addedDefinition = added.get();
      QString name = added->PrinterName;
      defined->push_back(std::move(added));
      dialogs.Run(TDesignerDialog::PrinterOptions, {context.Owner, window, nullptr, &name});
      TThermalPrinterOptions::PrinterChosenAfterAdding(*defined, addedDefinition, name);
      // The list may be empty again after the options dialog, and the window then keeps the
      // printer it had.
      if (!defined->empty()) window->SetPrinterInfoObj(PrinterNamed(*defined, name));
    }
  }
  // Filling binds a label without a printer to the one last chosen ([Settings]
  // PrinterDefinedIdx); Cancel takes that back.
  TPrinterInfo* const printerBefore = window->PrinterInfoObj();
  TLabelOptionsDlg dialog(context.Owner);
  FillDialog(dialog, *window, dialogs, defined);
  // Override cursors stack, so the arrow hides any cursor set earlier until the matching restore,
  // which must run on each way out of the dialog.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = dialog.exec();
  QApplication::restoreOverrideCursor();
  if (result != QDialog::Accepted) {
    // The remembered printer was read after the adding step, so Cancel here still keeps a printer
    // defined just before.
    window->SetPrinterInfoObj(printerBefore);
    return false;
  }
  if (!dialog.ESelectedPrinter && !dialog.EOwnPrinterChosen) return false;
  ApplyDialog(dialog, *window);
  return true;
}

}  // namespace

// The handler holds a reference to the registry, which it needs to open further dialogs, so the
// registry must still exist whenever the handler runs.
void RegisterLabelOptionsDialog(TDesignerDialogs& dialogs) {
  dialogs.Register(TDesignerDialog::LabelOptions,
                   [&dialogs](const TDesignerDialogContext& context) { return LabelOptions(dialogs, context); });
}
