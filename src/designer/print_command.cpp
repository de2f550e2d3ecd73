#include "designer/print_command.h"

#include "designer/ask_for_values.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/input_boxes.h"
#include "app/ui/message_box_handler.h"
#include "base/my_exception.h"
#include "designer/designer_dialogs.h"
#include "designer/graphics_output_name_dialog.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_dialog.h"
#include "designer/print_input_gate.h"
#include "designer/print_lock_wait.h"
#include "designer/record_choice_form.h"
#include "designer/tec_print_order.h"
#include "designer/thermal_object.h"
#include "document/data_sources/connection_string.h"
#include "document/parameter_record.h"
#include "document/print_run/job_name.h"
#include "document/print_run/label_file_counters.h"
#include "document/print_run/labels_printed_text.h"
#include "document/print_run/parameter_file_lines.h"
#include "document/print_run/parameter_print.h"
#include "document/print_run/pre_print_checks.h"
#include "document/print_run/print_counters.h"
#include "document/print_run/print_run.h"
#include "document/print_run/print_stopped.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/ports/spooler_queue_check.h"
#include "printers/printer_models.h"
#include "printers/ports/printer_port.h"
#include "printers/printer_session.h"
#include "printers/thermal_printer.h"

namespace {

const QString kSettings = QStringLiteral("Settings");
// The printers keep the name of a stored label to 8 characters.
constexpr int kFlashNameLength = 8;

bool IniBool(const TMyIniFile* ini, const QString& section, const QString& key, bool fallback) {
  return ini ? ini->ReadBool(section, key, fallback) : fallback;
}

// The surface's refresh lock of one command; whatever ends the command unlocks it.
class TRefreshLock {
 public:
  explicit TRefreshLock(TMDIChild& window) : FWindow(window) {}
  ~TRefreshLock() {
    while (FHeld > 0) Unlock();
  }
  TRefreshLock(const TRefreshLock&) = delete;
  TRefreshLock& operator=(const TRefreshLock&) = delete;
  void Lock() {
    FWindow.LockRefresh();
    ++FHeld;
  }
  void Unlock() {
    if (FHeld == 0) return;
    --FHeld;
    FWindow.UnlockRefresh();
  }

 private:
  TMDIChild& FWindow;
  int FHeld = 0;
};

// A value of the label put back when the command ends.
template <typename T>
class TKeptValue {
 public:
  explicit TKeptValue(T& field) : FField(field), FKept(field) {}
  ~TKeptValue() { FField = FKept; }
  TKeptValue(const TKeptValue&) = delete;
  TKeptValue& operator=(const TKeptValue&) = delete;

 private:
  T& FField;
  T FKept;
};

std::uint16_t MaxColorIndex(const TThermalLabel& label) {
  std::uint16_t highest = 0;
  for (const auto& model : label.ThModels()) highest = std::max(highest, model->GetColorIndex());
  return highest;
}

// One run of the print command.
class TPrintCommand {
 public:
  // unattended: the answers come from a program, not from the user: the label keeps its
  // print settings and its record range, and the copies are the answered ones.
  TPrintCommand(TMainForm& mainForm, TMDIChild& window, IPrintQuestions& questions, TPrintDialogValues& values,
                bool unattended = false)
      : FMainForm(mainForm),
        FWindow(window),
        FQuestions(questions),
        V(values),
        L(window.ThermalLabel()),
        FIni(window.IniFile()),
        FRefresh(window),
        FUnattended(unattended) {}

  TPrintOutcome Run();
  // The records of rrChosen when no record choice is shown.
  void SetSelectedRows(const QList<int>& rows) { FSelectedRows = rows; }

 private:
  void FillDialogValues();
  // The range and database choices the dialogs show, from the label.
  void ChoicesToDialog();
  void ChoicesFromDialog();
  bool AskWindows();
  // A GS1-128 barcode with an empty field of the current record prints only when the user
  // says so.
  bool GS1FieldsFilledOrConfirmed();
  bool Confirmations();
  bool SpoolerQueueFound();
  bool PrepareFlash(TThermalPrinter& printer);
  void PrepareJobNames(TThermalPrinter& printer);
  void ApplyParameterFile();
  // The run's result (TPrintResult): prDone when every job went.
  int Print(TThermalPrinter& printer);
  // Takes the numbers of the run's first job from the label file that keeps the counters, under
  // its lock, for a print whose caller took none; false when the user stopped the wait for
  // another station's lock or gave up after a failed save (nothing taken).
  bool TakeFileCountersBeforePort(TPrintRun& run, const TPrintRequest& request);
  // The user learns that the print was stopped and how many labels printed before the stop.
  void TellStopped(qint64 printed);
  TModalResult Ask(const QString& caption, const QString& text, TMsgIcon icon, TMsgButtons buttons,
                   TModalResult defaultResult);

  TMainForm& FMainForm;
  TMDIChild& FWindow;
  IPrintQuestions& FQuestions;
  TPrintDialogValues& V;
  TThermalLabel& L;
  TMyIniFile* FIni;
  TRefreshLock FRefresh;
  bool FUnattended;
  QList<int> FSelectedRows;
};

TModalResult TPrintCommand::Ask(const QString& caption, const QString& text, TMsgIcon icon, TMsgButtons buttons,
                                TModalResult defaultResult) {
  return FMainForm.Dialogs().MessageBox(&FWindow, {caption, text, icon, buttons, defaultResult});
}

void TPrintCommand::FillDialogValues() {
  FillPrinterValues(V, L);
  FillPrinterChoices(V, L, IniBool(FIni, kSettings, QStringLiteral("ChoosePrinterBeforePrint"), false));
  V.PrinterShift = L.FPrinterShift;
  V.ColumnOffset = {L.ColumnOffset().Value, L.ColumnOffset().DontSend};
  V.DontSendAfterPrintSettings = L.FDontSendAfterPrintSettings;
  V.FirstShow = true;
  V.TableOpen = L.TableActive();
  V.LabelName = L.Name();
  V.Copies = L.FPrintCopies;
  V.HeadHeat = L.FHeadHeat;
  V.DontSendHeadHeat = L.FDontSendHeadHeat;
  V.PrintSpeed = L.FPrintSpeed;
  V.DontSendPrintSpeed = L.FDontSendPrintSpeed;
  // Program-wide heat and speed stand for every label.
  if (IniBool(FIni, kSettings, QStringLiteral("GlobalHeat"), false))
    V.HeadHeat = FIni->ReadInteger(kSettings, QStringLiteral("GlobalHeatValue"), 15);
  if (IniBool(FIni, kSettings, QStringLiteral("GlobalSpeed"), false))
    V.PrintSpeed = static_cast<TPrintSpeed>(FIni->ReadInteger(kSettings, QStringLiteral("GlobalSpeedValue"), spd3in));
  V.Columns = L.FColumns;
  V.ColumnGap = L.FColumnGap;
  V.ColumnYShift = L.FColumnYShift;
  V.PrintDirection = L.FPrintDirection;
  V.GraphicsFilename = L.FGraphicsFilename;
  V.GraphicsFieldName = L.FGraphicsFieldName;
  V.MaxColorIndex = MaxColorIndex(L);
  V.KitQuantity = L.FActiveKit && L.FKitPrint && !L.FPrintIncompleteKit;
  V.SendAndDontPrint = L.FSendAndDontPrint;
  V.SaveToGraphics = L.FSaveToGraphics;
  V.CopiesInSets = IniBool(FIni, kSettings, QStringLiteral("CopiesInSets"), false);
  // A program-wide peel-off wait cannot be switched off for one print.
  const bool globalPeelOff = IniBool(FIni, kSettings, QStringLiteral("GlobalWaitForPeelOff"), false);
  V.WaitForPeelOff = globalPeelOff || L.FWaitForPeelOff;
  V.WaitForPeelOffEnabled = !globalPeelOff;
}

void TPrintCommand::ChoicesToDialog() {
  V.QuantityFromDatabase = L.FQuantityFromDatabase;
  V.QuantityField = L.FQuantityField;
  V.LabelCopiesFromDatabase = L.FLabelCopiesFromDatabase;
  V.LabelCopiesField = L.FLabelCopiesField;
  V.RecordsRange = L.FRecordsRange;
}

void TPrintCommand::ChoicesFromDialog() {
  L.FQuantityFromDatabase = V.QuantityFromDatabase;
  L.FQuantityField = V.QuantityField;
  L.FLabelCopiesFromDatabase = V.LabelCopiesFromDatabase;
  L.FLabelCopiesField = V.LabelCopiesField;
  L.FRecordsRange = V.RecordsRange;
}

void TPrintCommand::ApplyParameterFile() {
  // The first line of the label's parameter file fills the label before each print.
  if (!IniBool(FIni, QStringLiteral("Parameters"), QStringLiteral("BeforePrint"), false)) return;
  const QString file = TParameterPrint::ParameterFileOf(L.FName);
  if (!QFileInfo(file).isFile()) return;
  const std::optional<QString> first = TParameterFileLines(file).Next();
  if (!first || first->isEmpty()) return;
  const TParameterRecordSettings settings = TParameterRecordSettings::FromIni(FIni);
  if (const auto record = DecodeParameterRecord(*first, parWithLabel, settings))
    FillLabelFromRecord(L, *record, settings);
}

bool TPrintCommand::GS1FieldsFilledOrConfirmed() {
  const bool filled = std::all_of(L.ThModels().begin(), L.ThModels().end(), [](const auto& model) {
    auto* barcode = ModelAs<IObModelBarCode>(model.get());
    return !barcode || !barcode->IsEAN128Code() || barcode->CheckEAN128EmptyFields();
  });
  return filled || Ask(QStringLiteral("Uwaga"),
                       QStringLiteral(
                           "Niektóre pola przypisane do kodu EAN128 w aktualnym rekordzie są puste. Mimo to drukować?"),
                       TMsgIcon::Question, mbYesNo, mrNo) == mrYes;
}

// The record choice, the new-values dialog and the print dialog, with Back between them.
// False when the user cancelled.
bool TPrintCommand::AskWindows() {
  const bool askOn = IniBool(FIni, kSettings, QStringLiteral("AskBeforeEachLabelOn"), false);
  L.FAskBeforeEachLabel = askOn;
  const bool showDB =
      FQuestions.HasRecordChoice() && L.TableActive() && IniBool(FIni, kSettings, QStringLiteral("ShowDBWindow"), true);
  const TMyApplication* app = MyApplication();
  const bool askValues = !askOn && !(app && app->DontShowAskBeforePrintWindow);

  FRefresh.Lock();
  // The record choice's range edits start from what the user left in them in this window
  // (the database window or the last print); after Back they show what the user typed in the
  // later windows.
  V.RangeFrom = FWindow.RecordRangeEdits.From;
  V.RangeTo = FWindow.RecordRangeEdits.To;
  V.FromCurrentQuantity = FWindow.RecordRangeEdits.FromCurrentQuantity;
  V.BackFromNextWindow = false;
  int last = pwNothingToAsk;
  while (last != pwOk) {
    if (showDB) {
      ChoicesToDialog();
      V.DatabaseCaption = DatabaseCaptionName(L.FFullDatabaseName);
      if (FQuestions.ChooseRecords(FWindow, V, FSelectedRows) != pwOk) return false;
      V.BackFromNextWindow = true;
      if (!GS1FieldsFilledOrConfirmed()) return false;
      ChoicesFromDialog();
      QStringList failures;
      L.UpdateDatabaseComps(&failures);
    }
    L.UpdateDates(true);
    ApplyParameterFile();
    FRefresh.Unlock();
    FWindow.RefreshComponents();
    FRefresh.Lock();

    int asked = pwNothingToAsk;
    do {
      FRefresh.Unlock();
      asked = pwNothingToAsk;
      if (askValues) {
        bool askBeforeEach = L.FAskBeforeEachLabel;
        asked = FQuestions.AskForValues(FWindow, showDB, askBeforeEach);
        L.FAskBeforeEachLabel = askBeforeEach;
      }
      if (asked == pwBack) break;
      if (asked == pwCancel) return false;
      L.UpdateValues(false);
      FRefresh.Lock();

      const int recFrom = V.RecFrom();
      const int rangeToPrint = V.RangeToPrint();
      ChoicesToDialog();
      if (V.RecordsRange == rrRange) {
        V.RangeFrom = recFrom;
        V.RangeTo = recFrom + rangeToPrint;
      } else if (V.RecordsRange == rrFromCurrentQty) {
        V.FromCurrentQuantity = rangeToPrint + 1;
      }
      V.BackVisible = showDB || asked != pwNothingToAsk;
      last = FQuestions.ShowPrintDialog(FWindow, V);
      if (last == pwCancel) {
        FWindow.setFocus();
        return false;
      }
      if (last == pwOk) {
        ChoicesFromDialog();
        FWindow.RecordRangeEdits = {V.RangeFrom, V.RangeTo, V.FromCurrentQuantity};
        if (!FUnattended) SavePrintSettings(FWindow, V);
      }
      // Back without a window before it has nowhere to go: the dialog shows again.
    } while (last != pwOk && asked != pwNothingToAsk);
  }
  FRefresh.Unlock();
  FWindow.RefreshComponents();
  return true;
}

// The questions after the windows: unique values kept in a database, the kit.
bool TPrintCommand::Confirmations() {
  if (HasToCheckUniqueValuesInDatabase(L) && Ask(GetLangText("strWarning"), GetLangText("strUniqueValuesToDatabaseAsk"),
                                                 TMsgIcon::Warning, mbYesNo, mrNo) != mrYes)
    return false;
  SaveAskedValues(L);
  if (!SpoolerQueueFound()) return false;
  if (L.FActiveKit && !L.FKitSwapFileName.isEmpty() && L.FConfirmKitPrint)
    L.FActiveKit = Ask(GetLangText("strInformation"), GetLangText("strAskPrintKit") + QStringLiteral("?"),
                       TMsgIcon::Question, mbYesNo, mrYes) == mrYes;
  if (V.WaitForPeelOffEnabled) L.FWaitForPeelOff = V.WaitForPeelOff;
  return true;
}

// A printer reached through the spooler prints nothing while the spooler has no queue for its
// port (a device URI no queue is installed for, a queue removed since): the user is told before
// anything is sent. Saving to graphics and a print to a file need no printer.
bool TPrintCommand::SpoolerQueueFound() {
  TThermalPrinter* printer = L.ThPrinter();
  if (L.FSaveToGraphics || V.PrintToFile || !printer) return true;
  // A server that takes the question and does not answer holds it up to its limit: once that
  // lasts a moment the notice shows, and its Stop (or Escape) ends the print before it began.
  L.FBreakPrinting = false;  // an Esc before this print stops none of it
  TPrintLockWait lockWait(&FWindow, L);
  TPrintInputGate gate(FWindow, L);
  WatchPortWaits(L, printer->Port());
  // Why not, as the spooler answered: no such queue, or a server that could not be asked.
  const QString missing = SpoolerQueueMissingText(*printer);
  if (lockWait.Stopped() || L.FBreakPrinting) {
    TellStopped(0);
    return false;
  }
  if (missing.isEmpty()) return true;
  Ask(GetLangText("strWarning"), missing, TMsgIcon::Warning, mbOK, mrOk);
  return false;
}

// The order a TPCL job needs, and the name the job's graphics and stored formats go under.
void TPrintCommand::PrepareJobNames(TThermalPrinter& printer) {
  if (TecModels.Contains(L.FPrinter)) ReorderObjectsForTEC(FWindow);
  SetJobPrintName(L, printer);
}

// Printer memory: the name a stored label gets. False when the user cancelled the name.
bool TPrintCommand::PrepareFlash(TThermalPrinter& printer) {
  L.FPrintToFlash = V.ToFlash;
  L.FPrintToFlashName = QStringLiteral("$LABEL$");
  const bool tspl = TSCModels.Contains(L.FPrinter);
  if (!tspl && !CitizenModels.Contains(L.FPrinter) && !ZebraModels.Contains(L.FPrinter)) return true;
  if (V.ToFlash) {
    const auto answer = FQuestions.AskFlashName(FWindow, ExtractFileNameNoExt(L.FName).left(kFlashNameLength), tspl);
    if (!answer) return false;
    L.FPrintToFlashName = answer->Name.left(kFlashNameLength);
    // The TSPL printer's own choices for the stored label; the others offer none.
    printer.JobOptions().StoreAsksQuantity = tspl && answer->AskAboutQuantity;
    printer.JobOptions().StoreShowsImage = tspl && answer->DisplayImage;
  }
  SetJobMemoryModules(L, printer, V.ToFlash);
  return true;
}

int TPrintCommand::Print(TThermalPrinter& printer) {
  int result = prDone;
  TPrintRun run(L);
  // The label file is where every print of the label goes on from, a station's, a script's or
  // this window's: each job takes its numbers from the file and writes them there before it
  // goes out, unless the caller took them already (an operator's press).
  run.TakeFileCountersEveryJob();
  run.CheckSomeThings();
  // Graphics go with every job only while the user lets the job carry graphics.
  run.SetSendGraphicsPerLabel(run.SendGraphicsPerLabel() && V.SendBitmaps);
  if (FIni) {
    // The checks may have changed the value of the object the program shows as global.
    if (TThermalObject* shown =
            FWindow.GetObject(FIni->ReadString(QStringLiteral("ZmienneGlobalne"), QStringLiteral("Nazwa"), QString())))
      shown->update();
  }
  TPrintDialogAnswers answers;
  answers.PrintCurrent = L.FRecordsRange == rrCurrent;
  answers.PrintChosen = L.FRecordsRange == rrChosen;
  answers.ToFlash = V.ToFlash;
  answers.PrintToFile = V.PrintToFile;
  answers.SendOnly = V.SendAndDontPrint;
  answers.SaveToGraphics = L.FSaveToGraphics;
  ApplyPrintDialogAnswers(L, answers);

  printer.ToFile = V.PrintToFile && !V.PrintToFileName.isEmpty();
  printer.FileName = printer.ToFile ? V.PrintToFileName : QString();

  TPrintRequest request;
  request.RecordsRange = L.FRecordsRange;
  request.DesiredQuantity = V.Quantity;
  request.RangeToPrint = V.RangeToPrint();
  request.RecFrom = V.RecFrom();
  request.SelectedRows = FSelectedRows;
  request.ToFlash = V.ToFlash;
  request.LabelName = L.FPrintToFlashName;
  request.SaveToGraphics = L.FSaveToGraphics;
  request.PrintColorIndexNumber = V.ColorIndex;
  request.SendBitmaps = V.SendBitmaps;
  request.DontClearPrinterMemory = V.DontClearPrinterMemory;
  const bool toGraphics = L.FSaveToGraphics;
  // The first job's numbers are taken from the label file before the printer's port opens, and
  // the job goes out with them: a wait for another station's print of the label, then or while
  // the port opens, holds no printer connection open with nothing sent.
  if (!TakeFileCountersBeforePort(run, request)) {
    L.FPrintToFlash = false;
    return prAborted;
  }

  {
    TPrinterSession session(printer);
    struct TEndFileOutput {
      TThermalPrinter& P;
      ~TEndFileOutput() { P.ToFile = false; }
    } endFileOutput{printer};
    // A wait for another station's print of the label's counters shows, and so does a wait
    // for the printer (a spooler's server that does not answer as the port opens, takes the
    // job or ends it; a network printer's end of the job), and the user may stop it: that ends
    // the print after the labels sent before it.
    TPrintLockWait lockWait(&FWindow, L);
    // An Escape typed in the window while the labels go stops the print after the label in
    // progress; nothing else the user does reaches the program until the run ends.
    TPrintInputGate gate(FWindow, L);
    const auto stopAsked = [&] { return L.FBreakPrinting || lockWait.Stopped(); };
    WatchPortWaits(L, printer.Port());
    L.FBreakPrinting = false;  // an Esc before this print stops none of it
    FRefresh.Lock();
    printer.DoPrinterReset();
    try {
      if (!toGraphics) session.Open();
    } catch (...) {
      if (!stopAsked()) throw;
      // Stopped while the port opened: nothing was sent, and the numbers taken go back.
      L.FPrintToFlash = false;
      TellStopped(0);
      return prAborted;
    }
    if (V.SendConstantBitmaps) run.SendLabelBitmaps(1, true, V.ToFlash, 0);
    session.StartBatch();
    // Copies in sets: each copy a job of its own with the whole quantity.
    const int copies = std::max(1, FUnattended ? V.Copies : L.FPrintCopies);
    const int jobs = V.CopiesInSets ? copies : 1;
    request.DesiredCopies = V.CopiesInSets ? 1 : copies;
    qint64 printed = 0;
    bool stopped = false;
    {
      // Copies in sets go over one connection, ended once after the last copy: a network
      // printer that keeps its connection open then makes the print wait once, not per copy.
      const bool endOnce = jobs > 1;
      if (endOnce) run.LeaveConfirmationToCaller();
      try {
        for (int job = 0; job < jobs && result == prDone; ++job) {
          result = run.Print(request);
          printed += run.LabelsSent();
        }
      } catch (const EPortWriteError& e) {
        // A port that failed or was given up at a stop: the user learns how many labels the
        // printer took before, the count the counters stand after, as a script does.
        throw EPortWriteError(WithLabelsPrinted(e.Message(), printed + run.LabelsSent(), stopAsked()), e.Written(),
                              e.Unconfirmed());
      } catch (const EPrintStopped&) {
        // Stopped while the run waited for another station (Escape, the notice's Stop): the
        // labels the printer took before count, and are told as at any other stop.
        result = prAborted;
        printed += run.LabelsSent();
        stopped = true;
      } catch (...) {
        if (!lockWait.Stopped()) throw;
        result = prAborted;
        printed += run.LabelsSent();
        stopped = true;
      }
      if (endOnce && printer.PortOpen() && !printer.PortFailed()) {
        // A failure there takes the labels the printer never took off the count of the copies
        // (the last copy's count is the run's, and goes in again as it stands after).
        printed -= run.LabelsSent();
        try {
          run.ConfirmSent();
        } catch (const EPortWriteError& e) {
          throw EPortWriteError(WithLabelsPrinted(e.Message(), printed + run.LabelsSent(), stopAsked()), e.Written(),
                                e.Unconfirmed());
        }
        printed += run.LabelsSent();
      }
      // A stop that came once every label had gone to the printer (the wait for the printer to
      // end the job, stopped by Escape or the notice's Stop) stopped none of them: the user
      // learns that they printed, as at any other stop. A print declined before its first label
      // sent nothing to tell of.
      stopped = stopped || (result != prDeclined && stopAsked());
    }
    // A system printer sends its last, partly filled sheet when the batch ends.
    session.FinishBatch();
    if (!toGraphics && V.EmptyLabelAfterPrint && result == prDone && !stopped) {
      // On the same connection: a file port opened again would start its file afresh.
      session.StartBatch();
      printer.PrintEmptyLabel(static_cast<std::uint8_t>(L.PaperKind()));
      session.FinishBatch();
    }
    session.Close();
    // Stopped (between labels, while the run waited for another station, or while the printer
    // took the last labels), the printer having taken every label sent: no failure tells of it,
    // yet the user learns how many labels printed, as a script does.
    if (stopped) TellStopped(printed);
  }
  if (L.FPrintToFlash) {
    L.FPrintToFlash = false;
    // A program storing labels reports the end itself; a stopped run stored nothing whole.
    if (!FUnattended && result == prDone)
      Ask(GetLangText("strInformation"), GetLangText("strPrintToFlashFinished") + QStringLiteral("."),
          TMsgIcon::Information, mbOK, mrOk);
  }
  return result;
}

void TPrintCommand::TellStopped(qint64 printed) {
  QString text = WithLabelsPrinted(GetLangText(QStringLiteral("strParPrintStopped")), printed, true);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  Ask(GetLangText(QStringLiteral("strInformation")), text, TMsgIcon::Information, mbOK, mrOk);
}

bool TPrintCommand::TakeFileCountersBeforePort(TPrintRun& run, const TPrintRequest& request) {
  if (L.FFileCountersReserved > 0 || !KeepsCountersInFile(L)) return true;
  L.FBreakPrinting = false;  // an Esc before this print stops none of it
  // A wait for another station's print of the label's counters shows, and the user may stop
  // it: that ends the print, with nothing of it sent and no error. The print command's key
  // typed meanwhile asks for the next print, which follows this one.
  TPrintLockWait lockWait(&FWindow, L);
  TPrintInputGate gate(FWindow, L);
  try {
    return run.TakeFirstJobFileCounters(request);
  } catch (...) {
    if (!lockWait.Stopped() && !L.FBreakPrinting) throw;
    return false;
  }
}

TPrintOutcome TPrintCommand::Run() {
  TThermalPrinter* printer = &L.PrintingDriver();
  TKeptValue<bool> kit(L.FActiveKit);
  // An unattended print leaves the label's record range as the user set it.
  const TRecordsRange keptRange = L.FRecordsRange;
  struct TRestoreRange {
    TPrintCommand& C;
    TRecordsRange Range;
    ~TRestoreRange() {
      if (C.FUnattended) C.L.FRecordsRange = Range;
    }
  } restoreRange{*this, keptRange};
  L.UpdateGlobalCounters();
  FillDialogValues();
  if (!AskWindows()) return TPrintOutcome::Cancelled;
  printer = &L.PrintingDriver();  // the user may have picked another printer in the print dialog
  if (!Confirmations()) return TPrintOutcome::Cancelled;
  if (!PrepareFlash(*printer)) return TPrintOutcome::Cancelled;
  PrepareJobNames(*printer);
  // However the print ends (a failure too), the window shows the values the counters were
  // settled to: the next print goes on from them.
  struct TShowSettledValues {
    TPrintCommand& C;
    ~TShowSettledValues() {
      C.FRefresh.Unlock();
      C.FWindow.RefreshAll();
    }
  } showSettled{*this};
  const int result = Print(*printer);
  if (result != prDone) return TPrintOutcome::Aborted;
  FMainForm.LabelSentToPrinter = true;
  return TPrintOutcome::Printed;
}

}  // namespace

// ---- The real windows ----

int TDialogPrintQuestions::ChooseRecords(TMDIChild& window, TPrintDialogValues& values, QList<int>& selectedRows) {
  if (IsNonInteractive()) return pwCancel;  // nobody there to answer (or the program is ending)
  TViewDatabaseForm form(window, FDialogs, &window);
  form.setWindowTitle(GetLangText("strChooseRecordsToPrint") + QStringLiteral(" - ") + values.DatabaseCaption);
  form.OKBtn->setText(GetLangText("strNext"));
  form.Values = values;
  form.SelectedRows = selectedRows;
  form.BackFromNextWindow = values.BackFromNextWindow;
  if (form.exec() != pwOk) return pwCancel;
  values = form.Values;
  selectedRows = form.SelectedRows;
  return pwOk;
}

int TDialogPrintQuestions::AskForValues(TMDIChild& window, bool showBack, bool& askBeforeEachLabel) {
  return ::AskForValues(&window, window, showBack, askBeforeEachLabel);
}

int TDialogPrintQuestions::ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) {
  if (IsNonInteractive()) return pwCancel;  // nobody there to answer (or the program is ending)
  TPrintDlg dialog(&window, FDialogs, &window);
  dialog.Values = values;
  dialog.ChooseGraphicsName = [this, &window](TGraphicsFilename& kind, QString& field) {
    return ChooseGraphicsOutputName(window, kind, field);
  };
  const int result = dialog.exec();
  if (result == pwOk || result == pwBack) values = dialog.Values;
  return result == pwOk || result == pwBack ? result : pwCancel;
}

bool TDialogPrintQuestions::ChooseGraphicsOutputName(TMDIChild& window, TGraphicsFilename& kind, QString& fieldName) {
  return ::ChooseGraphicsOutputName(&window, &window, kind, fieldName);
}

std::optional<TFlashNameAnswer> TDialogPrintQuestions::AskFlashName(TMDIChild& window, const QString& name,
                                                                    bool withTsplChoices) {
  // A TSPL printer also keeps with the stored label whether it asks for the quantity and shows
  // the label's image; both start unticked.
  const QString askQuantity = withTsplChoices ? GetLangText("strAskAboutLabelsQuantity") : QString();
  const QString showImage = withTsplChoices ? GetLangText("strDisplayLabelImage") : QString();
  TFlashNameAnswer answer{name};
  if (!InputQueryCheckDlg(GetLangText("strInputName"), GetLangText("strLabelName8Chars") + QStringLiteral(":"),
                          askQuantity, showImage, answer.Name, answer.AskAboutQuantity, answer.DisplayImage, -1, -1,
                          kFlashNameLength, false, &window))
    return std::nullopt;
  answer.Name = answer.Name.left(kFlashNameLength);
  return answer;
}

// ---- Answers given by a program ----

int TGivenPrintAnswers::AskForValues(TMDIChild&, bool, bool& askBeforeEachLabel) {
  askBeforeEachLabel = false;
  return pwNothingToAsk;
}

int TGivenPrintAnswers::ShowPrintDialog(TMDIChild&, TPrintDialogValues& values) {
  values.Quantity = std::max(1, FAnswers.Quantity);
  values.Copies = std::max(1, FAnswers.Copies);
  values.CopiesInSets = false;
  values.RecordsRange = FAnswers.RecordsRange;
  values.SendBitmaps = FAnswers.SendBitmaps;
  values.SendConstantBitmaps = false;
  values.ToFlash = !FAnswers.MemoryName.isEmpty();
  values.PrintToFile = false;
  values.EmptyLabelAfterPrint = false;
  values.ColorIndex = AllColours;
  return pwOk;
}

std::optional<TFlashNameAnswer> TGivenPrintAnswers::AskFlashName(TMDIChild&, const QString&, bool) {
  if (FAnswers.MemoryName.isEmpty()) return std::nullopt;
  return TFlashNameAnswer{FAnswers.MemoryName};
}

// ---- The main window's printing ----

TDesignerPrinting::TDesignerPrinting(TMainForm& mainForm)
    : FMainForm(mainForm), FQuestions(std::make_unique<TDialogPrintQuestions>(mainForm.Dialogs())) {}

TDesignerPrinting::~TDesignerPrinting() = default;

void TDesignerPrinting::SetQuestions(std::unique_ptr<IPrintQuestions> questions) {
  FQuestions = questions ? std::move(questions) : std::make_unique<TDialogPrintQuestions>(FMainForm.Dialogs());
}

// Counts a print command under way for as long as it lives. The last to end starts the print
// asked for meanwhile, from the event loop: none of the ended print's stack is live then.
struct TDesignerPrinting::TUnderWay {
  explicit TUnderWay(TDesignerPrinting& printing) : P(printing) { ++P.FRunning; }
  ~TUnderWay() {
    if (--P.FRunning > 0 || !P.FAskedMeanwhile) return;
    TDesignerPrinting* printing = &P;
    QTimer::singleShot(0, &P.FMainForm, [printing] {
      if (TMDIChild* window = std::exchange(printing->FAskedMeanwhile, nullptr)) printing->Print(*window);
    });
  }
  TUnderWay(const TUnderWay&) = delete;
  TUnderWay& operator=(const TUnderWay&) = delete;
  TDesignerPrinting& P;
};

TPrintOutcome TDesignerPrinting::Print(TMDIChild& window) {
  if (!MayPrint()) return TPrintOutcome::NotPermitted;
  if (Running()) {
    FAskedMeanwhile = &window;
    return TPrintOutcome::Cancelled;
  }
  const TUnderWay underWay(*this);
  const TPrintOutcome outcome = TPrintCommand(FMainForm, window, *FQuestions, FValues).Run();
  // A printing user's after-print action (log out, or end the program) follows a print.
  if (outcome == TPrintOutcome::Printed) FMainForm.UserPrinted();
  return outcome;
}

TPrintOutcome TDesignerPrinting::PrintWithoutWindows(TMDIChild& window, const TUnattendedPrint& answers) {
  if (!MayPrint()) return TPrintOutcome::NotPermitted;
  if (Running()) return TPrintOutcome::Cancelled;
  const TUnderWay underWay(*this);
  TGivenPrintAnswers questions(answers);
  // The user's print-dialog values stay as the user left them.
  TPrintDialogValues values = FValues;
  TPrintCommand command(FMainForm, window, questions, values, true);
  command.SetSelectedRows(answers.SelectedRows);
  return command.Run();
}

TPrintOutcome TDesignerPrinting::RepeatLastLabel(TMDIChild& window) {
  if (!MayPrint()) return TPrintOutcome::NotPermitted;
  TThermalPrinter* printer = window.ThPrinter();
  if (!printer || Running()) return TPrintOutcome::Cancelled;
  const TUnderWay underWay(*this);
  // The driver opens and closes its port itself; a failed send must not leave it open.
  TPrinterSession session(*printer);
  printer->RepeatLastLabelActionExecute();
  return TPrintOutcome::Printed;
}
