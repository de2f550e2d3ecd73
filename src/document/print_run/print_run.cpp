#include "document/print_run/print_run.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "base/credential_mask.h"
#include "base/my_exception.h"
#include "document/data_sources/label_data_set.h"
#include "document/barcode_fitting.h"
#include "document/print_run/ask_before_label.h"
#include "document/print_run/global_counters.h"
#include "document/print_run/label_file_counters.h"
#include "document/print_run/parse_globals.h"
#include "document/print_run/print_counters.h"
#include "document/print_run/print_log.h"
#include "document/print_run/print_log_values.h"
#include "document/print_run/print_stopped.h"
#include "document/thermal_label.h"
#include "model/th_object_model.h"  // the checked objects are sorted as IThObjectModel
#include "printers/ports/cups_queue.h"
#include "printers/ports/printer_port.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <type_traits>

static_assert(std::is_same_v<decltype(TSaveToLogValues::Lists), TJobLogRecord>,
              "a job's log record holds what the label's log values hold");

namespace {
// Runs a function when the scope ends, also when an exception leaves it. While an exception
// is on its way out, a failure of the clean-up is only logged (the first error is the one the
// caller must see); otherwise it reaches the caller.
template <typename F>
struct TFinally {
  F Fn;
  int Pending = std::uncaught_exceptions();
  ~TFinally() noexcept(false) {
    if (std::uncaught_exceptions() == Pending) {
      Fn();
      return;
    }
    try {
      Fn();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Print run clean-up: %s\n", qPrintable(MaskCredentials(QString::fromUtf8(e.what()))));
    }
  }
};
template <typename F>
TFinally(F) -> TFinally<F>;

// The objects of more joined to those of into, in label order.
template <typename T>
void JoinCheckedInLabelOrder(const TThermalLabel& label, std::vector<T*>& into, const std::vector<T*>& more) {
  into.insert(into.end(), more.begin(), more.end());
  std::stable_sort(into.begin(), into.end(),
                   [&](const T* a, const T* b) { return label.IndexOfModel(a) < label.IndexOfModel(b); });
}

bool KitSummaryReady(const TThermalLabel& label) {
  return label.FActiveKit && !label.FKitSummaryLabelName.isEmpty() && QFileInfo::exists(label.FKitSummaryLabelName);
}

// The label's counters (those a link does not feed) and their texts.
TCounterValues CounterValues(const TThermalLabel& label) {
  TCounterValues values;
  for (const auto& model : label.ThModels())
    if (model->GetIsCounter() && !model->GetLink()) values.emplace_back(model.get(), model->GetText());
  return values;
}

// The counters the label file keeps, as the label stands outside a run, and their texts.
TCounterValues FileCounterValues(const TThermalLabel& label) {
  TCounterValues values = CounterValues(label);
  std::erase_if(values,
                [](const auto& value) { return !value.first->GetSaveValue() || value.first->GetGlobalCounter(); });
  return values;
}

// Whether the counters still stand at those values.
bool StandAt(const TCounterValues& values) {
  return std::all_of(values.begin(), values.end(),
                     [](const auto& value) { return value.first->GetText() == value.second; });
}

// A formula of the label or of an object computes values label by label.
bool FormulaRun(const TThermalLabel& label) {
  bool formulaRun = label.FParser;
  for (const auto& model : label.ThModels()) formulaRun = formulaRun || model->GetParser();
  return formulaRun;
}

}  // namespace

void ApplyPrintDialogAnswers(TThermalLabel& label, const TPrintDialogAnswers& answers) {
  label.SetProcPrintCurrrent([v = answers.PrintCurrent] { return v; });
  label.SetProcPrintChosen([v = answers.PrintChosen] { return v; });
  label.SetProcToFlash([v = answers.ToFlash] { return v; });
  label.SetProcFromFlash([v = answers.FromFlash] { return v; });
  label.SetProcPrintToFile([v = answers.PrintToFile] { return v; });
  label.SetProcSendOnly([v = answers.SendOnly] { return v; });
  label.SetProcSaveToGraphics([v = answers.SaveToGraphics] { return v; });
}

TPrintRun::TPrintRun(TThermalLabel& label) : L(label), FLogStopGrace(PrintStopRequest(label)) {}
TPrintRun::~TPrintRun() {
  try {
    GiveBackTakenAhead(true);
  } catch (const std::exception& e) {
    L.SaveToErrorLog(QString::fromUtf8(e.what()));
  }
}

TThermalPrinter& TPrintRun::Driver() { return L.PrintingDriver(); }

void TPrintRun::CheckSomeThings() {
  // The module sizes are the label's, not a window's: every print path fits them here.
  FitBarcodesToBounds(L);
  FSendGraphicsPerLabel = ::CheckSomeThings(L).SendGraphicsPerLabel;
}

// ---- questions ----

int TPrintRun::Ask(const QString& firstButton, const QString& text, int defaultAnswer, bool positioned) {
  const TMessageFormRequest request{QStringLiteral("Błąd"), firstButton, QStringLiteral("Przerwij"), text, positioned,
                                    defaultAnswer};
  const int answer = FQuestion ? FQuestion(request) : AskMessageForm(request);
  return answer == prAborted ? prAborted : prDone;
}

int TPrintRun::AskEmpty(const QString& objName) {
  return Ask(QStringLiteral("Pomiń etykietę"), QStringLiteral("Wartość jest pusta - komponent: ") + objName, prDone);
}

int TPrintRun::AskLength(int lengthResult, const QString& objName) {
  const QString key =
      lengthResult > 0 ? QStringLiteral("strTextLengthBeyondMaximum") : QStringLiteral("strTextLengthBelowMinimum");
  return Ask(QStringLiteral("Pomiń etykietę"), GetLangText(key) + QStringLiteral(": ") + objName, prDone);
}

int TPrintRun::AskUnique(const QString& objName, const QString& value) {
  return Ask(QStringLiteral("Pomiń wartość"),
             QStringLiteral("Wartość powtórzona - komponent: ") + objName + QStringLiteral(", wartość: ") + value,
             prDone);
}

// ---- step wrappers ----

// A job is held from its first header to its end (FinishLabel): whatever refuses the label in
// between, the printer receives no byte of it.
bool TPrintRun::SendLabelHeader1(bool toFlash, int copies, int columns, int rows) {
  KeepSentCounters();
  FJobLabels = 0;
  FJobLogRecords.clear();
  L.SaveToErrorLog(QStringLiteral("SendLabelHeader1"));
  TThermalPrinter& driver = Driver();
  driver.HoldLabelJob();
  FJobOpen = true;
  if (driver.SendLabelHeader1(toFlash, copies, columns, rows)) return true;
  driver.DropLabelJob();  // the peel-off wait was given up: nothing of the label goes out
  FJobOpen = false;
  return false;
}

void TPrintRun::SendLabelHeader2(bool saveLabel, const QString& labelName) {
  L.SaveToErrorLog(QStringLiteral("SendLabelHeader2"));
  Driver().SendLabelHeader2(saveLabel, labelName);
}

void TPrintRun::SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber) {
  L.SaveToErrorLog(QStringLiteral("SendLabelBitmaps"));
  Driver().SendLabelBitmaps(column, constantOnly, toFlash, printColorIndexNumber);
}

void TPrintRun::SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) {
  L.SaveToErrorLog(QStringLiteral("SendLabelElements"));
  Driver().SendLabelElements(column, copy, copies, printColorIndexNumber);
  ++FJobLabels;
}

void TPrintRun::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) {
  L.SaveToErrorLog(QStringLiteral("FinishLabel"));
  TThermalPrinter& driver = Driver();
  driver.FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  // The printer repeats the job's row quantity times, each label place copies times.
  const qint64 labels = withoutPrint ? 0 : qint64(FJobLabels) * std::max(1, quantity) * std::max(1, copies);
  FJobLabels = 0;
  // The job's place in the port's stream is noted before it goes out, so a port that fails
  // while it goes knows how much of it the printer took. Nothing waits for the printer here:
  // the jobs it confirmed are dropped as the confirmations come, and the run ends waiting for
  // the rest (FinishSending).
  TUnconfirmedJobs& jobs = driver.UnconfirmedJobs();
  const bool noted = driver.PortOpen();
  // The labels of a job closed without printing never printed: their records go.
  TJobLogRecords records = withoutPrint ? TJobLogRecords{} : std::move(FJobLogRecords);
  FJobLogRecords.clear();
  FJobOpen = false;
  if (noted) {
    // Counted before they go: a port that fails while they go takes them off again when the
    // printer took nothing of the job, and leaves them when it took a part (their numbers are
    // used then), so the count is always the labels the counters stand after. The job's log
    // records go with it, written as the printer confirms it.
    const std::int64_t start = driver.PortTaken();
    jobs.Add(start, start + driver.HeldBytes(), FSentCounters);
    jobs.CountLabelsOfLast(labels);
    jobs.AddLogRecordsToLast(std::move(records));
    FLabelsSent += labels;
  }
  driver.ReleaseLabelJob();
  driver.FlushPort();
  if (!noted) {
    FLabelsSent += labels;
    WriteLogRecords(std::move(records));
  }
  if (!jobs.Empty()) WriteLogRecords(driver.ConfirmJobs());
  JobFinished(withoutPrint);
}

int TPrintRun::SaveCountersBeforeJob(int increment) {
  if (FTakenAhead) {
    if (FTakenAhead->Labels == increment && StandAt(FTakenAhead->From)) {
      // The job the numbers were taken for before the port opened.
      const int saved = FTakenAhead->Saved;
      FTakenAhead.reset();
      SaveCountersToDatabase(L, increment);
      return saved;
    }
    // Another job than foreseen (a counter reset, a value asked before the label): the numbers
    // go back, and the job takes its own.
    GiveBackTakenAhead();
  }
  const int saved = SaveCounters(L, true, increment, {FFileKeepsCounters, FFileCountersEveryJob, FCounterSaveIgnored});
  FCounterSaveIgnored = FCounterSaveIgnored || saved == scIgnored;
  return saved;
}

bool TPrintRun::TakesFileCountersPerJob() const {
  return FFileKeepsCounters && (FFileCountersEveryJob || SavesCountersBeforePrint(L));
}

bool TPrintRun::TakeFirstJobFileCounters(const TPrintRequest& request) {
  GiveBackTakenAhead();
  if (L.FFileCountersReserved > 0 || !KeepsCountersInFile(L) || !(FFileCountersEveryJob || SavesCountersBeforePrint(L)))
    return true;
  TTakenAhead ahead;
  ahead.ModifiedBefore = L.HasEdits();
  ahead.Labels = FirstJobLabels(request);
  ahead.Saved = SaveCountersToLabelFile(L, ahead.Labels, {true, FFileCountersEveryJob, false});
  ahead.From = FileCounterValues(L);
  FTakenAhead = std::move(ahead);
  if (FTakenAhead->Saved != scAborted) return true;
  GiveBackTakenAhead(true);
  return false;
}

void TPrintRun::GiveBackTakenAhead(bool noRun) {
  if (!FTakenAhead) return;
  const bool modifiedBefore = FTakenAhead->ModifiedBefore;
  FTakenAhead.reset();
  QString notSaved;
  if (!GiveBackLabelFileCounters(L, &notSaved)) L.SaveToErrorLog(notSaved);
  // Without a run, whose end does it: the counters' moves are no change to save.
  if (noRun && !modifiedBefore) ForgetCounterEditsKeptInFile(L);
}

void TPrintRun::WatchStopRequests(TThermalPrinter& driver) {
  driver.Port().SetStopRequest(L.PrintStopRequest());
  // While the port waits for a network printer (a write the kernel holds up, the wait at the
  // run's end), the labels it takes are logged as it takes them: a long run shows them as it
  // goes, and a crash loses at most the labels in flight.
  driver.Port().SetConfirmationHandler([this, &driver] {
    if (driver.UnconfirmedJobs().Empty()) return;
    try {
      WriteLogRecords(driver.ConfirmJobs());
    } catch (const std::exception& e) {
      FLogFailures.Add(QString::fromUtf8(e.what()));
    }
  });
  WatchPortWaits(L, driver.Port());
}

void WatchPortWaits(TThermalLabel& label, TPrinterPort& port) {
  port.SetWaitNotice([&label](TPrinterPort::TWaitFor waitFor, bool begins, const QString& name) {
    const TSharedFileLockWaitNotice& notice = label.FLockWaitNotice;
    if (!begins) {
      if (notice.Ends) notice.Ends();
    } else if (waitFor == TPrinterPort::TWaitFor::PrinterEnd) {
      if (notice.PrinterEndAwaited) notice.PrinterEndAwaited(name);
    } else if (notice.ServerAwaited) {
      notice.ServerAwaited(name, CupsServerName());
    }
  });
}

void TPrintRun::StopWatching(TThermalPrinter* driver) {
  if (driver) driver->Port().SetConfirmationHandler({});
}

void TPrintRun::FinishSending() {
  TThermalPrinter& driver = Driver();
  driver.UnconfirmedJobs().NoteValuesAfterLast(CounterValues(L));
  if (FConfirmationLeftToCaller || !driver.PortOpen()) return;
  driver.ConfirmPort();
  WriteLogRecords(driver.ConfirmJobs());
}

void TPrintRun::ConfirmSent() {
  TThermalPrinter& driver = Driver();
  WatchStopRequests(driver);
  const TFinally stopWatching{[&] { StopWatching(&driver); }};
  FLogFailures.Clear();
  try {
    driver.ConfirmPort();
  } catch (const EPortWriteError&) {
    GiveBackToKeepers(driver);
    throw;
  }
  WriteLogRecords(driver.ConfirmJobs());
}

void TPrintRun::GiveBackToKeepers(TThermalPrinter& driver) {
  TUnconfirmedJobs& jobs = driver.UnconfirmedJobs();
  const std::int64_t confirmed = driver.PortConfirmed();
  const TUnconfirmedJobs::TGiveBack back = jobs.GiveBack(confirmed);
  FLabelsSent -= back.LabelsNotTaken;
  if (!back.Values) return WriteLogRecords(jobs.GiveUp(confirmed));
  const TCounterValues target = *back.Values;
  WriteLogRecords(jobs.GiveUp(confirmed));
  const TCounterValues before = CounterValues(L);
  const auto inFile = [](const IThObjectModel& model) { return model.GetSaveValue() && !model.GetGlobalCounter(); };
  const auto global = [](const IThObjectModel& model) { return model.GetSaveValue() && model.GetGlobalCounter(); };
  const auto unkept = [](const IThObjectModel& model) { return !model.GetSaveValue(); };
  // A keeper goes back only when it still holds what this process left in it: another print
  // that went on from it meanwhile has the numbers between (never printed twice).
  const auto untouched = [&](const auto& kept) {
    for (const auto& [model, text] : before)
      if (kept(*model) && model->GetText() != text) return false;
    return true;
  };
  const auto goBack = [&](const auto& kept) {
    for (const auto& [model, text] : target)
      if (kept(*model)) model->SetText(text);
  };
  try {
    if (KeepsCountersInFile(L)) {
      // Taken with the file's values.
      if (const std::unique_ptr<TSharedFileLock> lock = LockLabelFileCounters(L); lock && untouched(inFile)) {
        goBack(inFile);
        QString error;
        if (!WriteCountersIntoLabelFile(L, 0, &error)) L.SaveToErrorLog(error);
      }
    }
    if (HasSavedGlobalCounter(L)) {
      // The keeper holds what the last run left there; it goes back where that still stands.
      TGlobalCounterBatch globals(L);
      globals.KeeperHoldsTheCounters();
      goBack(global);
      QString error;
      if (!globals.Settle(&error)) L.SaveToErrorLog(error);
    }
  } catch (const std::exception& e) {
    // The port's failure is the one the caller reports.
    L.SaveToErrorLog(QString::fromUtf8(e.what()));
  }
  goBack(unkept);
}

// A job went out: the unique values of its labels stay recorded; a job closed without
// printing gives them back.
void TPrintRun::JobFinished(bool withoutPrint) {
  if (withoutPrint)
    FUnique.GiveBackAll();
  else
    FUnique.JobSent();
}

void TPrintRun::TakeGlobalCounters() {
  if (!FGlobalCounters) return;
  // The jobs before went out whole: the counters stand as sent, also when the wait for the
  // keeper's lock fails or is stopped. Where another run went on from this run's numbers,
  // those it took and left unprinted are gone: the counters stand as the keeper says.
  KeepSentCounters();
  FGlobalCounters->Take();
  KeepSentCounters();
}

void TPrintRun::KeepSentCounters() {
  FSentCounters = CounterValues(L);
  // Jobs an earlier run of a port kept open sent, not confirmed yet, can be given back only
  // while nothing else took numbers from the counters' keeper: when the values this job starts
  // from are not those the last job left, another print went on from the label file or the
  // global counters, and the jobs before count as sent.
  TThermalPrinter* driver = L.ThPrinter();
  if (!driver || driver->UnconfirmedJobs().Empty()) return;
  TUnconfirmedJobs& jobs = driver->UnconfirmedJobs();
  if (const TCounterValues* after = jobs.ValuesAfterLast(); after && *after != FSentCounters)
    jobs.Sever();
  else
    jobs.NoteValuesAfterLast(FSentCounters);
}

void TPrintRun::RestoreSentCounters() {
  TThermalPrinter* driver = L.ThPrinter();
  if (driver && driver->PortFailed()) {
    // The printer has the jobs it confirmed; one it took a part of counts as used; the
    // numbers of the rest are printed next time.
    TUnconfirmedJobs& jobs = driver->UnconfirmedJobs();
    const std::int64_t confirmed = driver->PortConfirmed();
    const TUnconfirmedJobs::TGiveBack back = jobs.GiveBack(confirmed);
    if (back.Values)
      for (const auto& [model, text] : *back.Values) model->SetText(text);
    FLabelsSent -= back.LabelsNotTaken;
    FLastJobTakenInPart = back.LastTakenInPart;
    WriteLogRecords(jobs.GiveUp(confirmed));
  } else {
    for (const auto& [model, text] : FSentCounters) model->SetText(text);
    // The port stayed whole: what went out counts as sent, and so its labels are logged.
    if (driver) WriteLogRecords(driver->UnconfirmedJobs().TakeLogRecords());
  }
  FSentCounters.clear();
}

void TPrintRun::PickCheckedObjects() {
  FCheckedTexts = CheckedObjects(L, false);
  FCheckedGraphics = CheckedObjects(L, true);
  if (FSendGraphicsPerLabel && !GraphicsGoWithTheirFields(L.FPrinter)) return;
  // No graphics pass checks the TrueType texts (the printer takes every graphic with its
  // field, or the label's graphics need no pass): they are checked with the other objects,
  // before the label's fields go out, as on every other printer.
  JoinCheckedInLabelOrder(L, FCheckedTexts.Length, FCheckedGraphics.Length);
  JoinCheckedInLabelOrder(L, FCheckedTexts.Filled, FCheckedGraphics.Filled);
  JoinCheckedInLabelOrder(L, FCheckedTexts.Unique, FCheckedGraphics.Unique);
  FCheckedGraphics = TCheckedObjects{};
}

void TPrintRun::WriteLog() {
  if (!SaveToLogActive(L)) return;
  TJobLogRecord record = L.SaveToLogValuesList.Lists;
  // A label of the job in progress waits for the job's end, which takes it along.
  if (FJobOpen) {
    FJobLogRecords.push_back(std::move(record));
    return;
  }
  // A label ended with the last job: it waits with that job until the printer has it.
  TThermalPrinter& driver = Driver();
  if (driver.PortOpen() && !driver.UnconfirmedJobs().Empty()) {
    driver.UnconfirmedJobs().AddLogRecordToLast(std::move(record));
    return;
  }
  WriteLogRecords({std::move(record)});
}

void TPrintRun::UpdateStatusFile(TPrintStatus status) {
  // Told with the log's failures: once for the run, however many labels.
  if (const QString failure = UpdatePrintStatusFile(L, status, L.AlwaysCreateNewStatusFile); !failure.isEmpty())
    FLogFailures.Add(failure);
}

void TPrintRun::WriteLogRecords(TJobLogRecords records) {
  for (const TJobLogRecord& record : records)
    // Each reason is told once, not once for every label.
    for (const QString& error : SaveToLogWriteToFile(L, TSaveToLogValues{record}, &FLogStopGrace))
      FLogFailures.Add(error);
}

// ---- offsets ----

void TPrintRun::FreezePrinterOffset() {
  if (L.FDontSendAfterPrintSettings) return;
  const TAddOns active = L.ActiveAddOn();
  const bool cutsAfterJob = active == addCutter && L.CutterOffset().WhenToCut == cutAfterJob;
  if (!cutsAfterJob && active != addTear) return;
  FPrevAddOn = active;
  L.SetActivePrinterOffset(addNone);
}

void TPrintRun::UnfreezePrinterOffset() {
  if (L.FDontSendAfterPrintSettings || !FPrevAddOn) return;
  L.SetActivePrinterOffset(*FPrevAddOn);
  FPrevAddOn.reset();
}

// ---- Print ----

int TPrintRun::Print(const TPrintRequest& asked) {
  L.SaveToErrorLog(QStringLiteral("Print"));
  FLogFailures.Clear();
  FLabelsSent = 0;
  FLastJobTakenInPart = false;
  // A save ignored before the port opened goes for the whole run.
  FCounterSaveIgnored = FTakenAhead && FTakenAhead->Saved == scIgnored;
  CheckLabelLogFile(L);
  InitSaveToLogValuesList(L);
  TPrintRequest r = asked;
  L.FBreakPrinting = false;  // an Esc before this print stops none of it
  if (TThermalPrinter* printer = L.ThPrinter()) WatchStopRequests(*printer);
  // Decided before the run makes every counter keep its value while it goes on.
  FFileKeepsCounters = L.FFileCountersReserved == 0 && KeepsCountersInFile(L);
  // Counters the print writes into the label file are no change of the label to save.
  const bool modifiedBefore = FTakenAhead ? FTakenAhead->ModifiedBefore : L.HasEdits();
  // Global counters take their numbers from their keeper (the shared counters file or the
  // INI) job by job: each job's numbers are reserved there under the keeper's lock before it
  // goes out, and the lock is not held while the labels print, so two workstations never
  // print the same number and neither waits for the other's printer.
  FGlobalCounters = std::make_unique<TGlobalCounterBatch>(L, PrintStopRequest(L));
  FGlobalCounters->Begin();
  KeepSentCounters();
  const int pendingErrors = std::uncaught_exceptions();

  const bool sideEffects = L.FormulaSideEffectsAllowed();
  L.SetFormulaSideEffectsAllowed(true);
  TFinally cleanUp{[&] {
    StopWatching(L.ThPrinter());
    // Numbers taken ahead for a first job that never took them go back below with the rest.
    FTakenAhead.reset();
    L.SaveToLogValuesList.Clear();
    // Labels of a job that never ended never printed.
    FJobLogRecords.clear();
    FJobOpen = false;
    // A job the run began and did not end (a refusal, a failure, a check that gave up on the
    // label) never goes out, not even its first header.
    if (TThermalPrinter* printer = L.ThPrinter()) printer->DropLabelJob();
    if (std::uncaught_exceptions() > pendingErrors) {
      RestoreSentCounters();
      // The label file was written ahead of each job: it goes back to the labels the printer
      // took, unless it took a part of the last one (its numbers count as used).
      if (FFileKeepsCounters && !FLastJobTakenInPart) {
        QString notSaved;
        if (!GiveBackLabelFileCounters(L, &notSaved)) L.SaveToErrorLog(notSaved);
      }
      // Numbers were reserved for labels that never went out: the next run goes on from the
      // last label the port took, unless another run went on from the reserved ones.
      try {
        QString notSaved;
        if (FLastJobTakenInPart)
          FGlobalCounters->KeepReserved();  // the job the port gave up in the middle may have printed
        else if (!FGlobalCounters->Settle(&notSaved))
          L.SaveToErrorLog(notSaved);
      } catch (const std::exception& e) {
        L.SaveToErrorLog(QString::fromUtf8(e.what()));
      }
      // A label file the run wrote its numbers into ahead of each job holds what the next print
      // goes on from (the numbers of a label the port gave up in the middle stay used): the
      // label shows that, not where its labels stopped (nor less than it printed, should the
      // file have refused the numbers).
      if (TakesFileCountersPerJob()) {
        try {
          TakeCountersFromLabelFile(L, TCountersTake::Further);
        } catch (const std::exception& e) {
          L.SaveToErrorLog(QString::fromUtf8(e.what()));
        }
      }
    } else if (TakesFileCountersPerJob()) {
      // A job whose numbers were written ahead and that did not print them all (closed without
      // printing, aborted at a question) gives the rest back; a window whose print went on
      // without the file (a save ignored) writes its further values now that it may.
      QString notSaved;
      if (!GiveBackLabelFileCounters(L, &notSaved)) L.SaveToErrorLog(notSaved);
    }
    RememberCountersAsPrinted(L);
    if (!modifiedBefore) ForgetCounterEditsKeptInFile(L);
    FGlobalCounters.reset();
    try {
      FUnique.GiveBackAll();  // values of labels that never went out
    } catch (const std::exception& e) {
      L.SaveToErrorLog(QStringLiteral("Unique values not given back: ") + QString::fromUtf8(e.what()));
    }
    // A run that ended early leaves the label with the add-on it had.
    if (FPrevAddOn) {
      L.SetActivePrinterOffset(*FPrevAddOn);
      FPrevAddOn.reset();
    }
    L.SetFormulaSideEffectsAllowed(sideEffects);
    // The table stays where the run left it, and the label shows that record (a failing
    // object already stopped the run, which reports it).
    QStringList ignored;
    L.ShowCurrentRecord(&ignored);
  }};

  TThermalPrinter& driver = Driver();
  driver.JobOptions().SendBitmaps = r.SendBitmaps;
  driver.JobOptions().DontClearPrinterMemory = r.DontClearPrinterMemory;
  L.SaveToErrorLog(QStringLiteral("GetNumberFromDatabase"));
  r = AsCarriedOut(r);

  if (L.FActiveKit && !L.FKitSwapFileName.isEmpty() && QFileInfo::exists(L.FKitSwapFileName))
    QFile::remove(L.FKitSwapFileName);

  const bool formulaRun = FormulaRun(L);
  if (formulaRun) {
    L.FSendSingle = true;
    ParserStoreCutterSettings(L);
  }
  if (EpsonModels.Contains(L.FPrinter)) FSendGraphicsPerLabel = true;
  driver.ToFlash = r.ToFlash;
  driver.FlashLabelName = r.LabelName;

  int result = prDone;
  try {
    result = PrintJobs(r);
  } catch (const EPrintStopped&) {
    // Stopped while the run waited between labels (another station's lock): the printer is
    // given what it was sent, as at a stop read between labels, so the labels it took count and
    // are logged, and a port that fails there gives the rest back.
    FinishSending();
    throw;
  }
  if (formulaRun) ParserRestoreCutterSettings(L);
  FinishSending();
  QString countersError;
  if (!FGlobalCounters->Settle(&countersError)) throw EMyException(countersError);
  if (!FLogFailures.Empty() && !FLogErrorsLeftToCaller)
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")),
                   GetLangText(QStringLiteral("strPrintLogNotWritten")) + u'\n' + LogErrors().join(u'\n'),
                   TMsgIcon::Warning);
  return result;
}

int TPrintRun::PrintJobs(TPrintRequest r) {
  int result = prDone;
  int numLines = 0;
  const bool kitReady = KitSummaryReady(L);
  if (GoesOneByOne(r)) {
    if (kitReady && L.FKitPrint && !L.FPrintIncompleteKit) {
      TPrintRequest kits = r;
      kits.DesiredQuantity = L.FNoOfItemsInKit * r.DesiredQuantity;
      SetGlobalParseValue(L, kits.DesiredQuantity, r.DesiredCopies);
      result = SlowPrint(kits, numLines);
    } else {
      SetGlobalParseValue(L, r.DesiredQuantity, r.DesiredCopies);
      result = SlowPrint(r, numLines);
      if (kitReady && numLines > 0 && L.FPrintIncompleteKit) {
        int incomplete = -1;
        PrintKitSummaryLabel(incomplete);
      }
    }
    SetGlobalParseValue(L, 1, 1);
  } else {
    // A print of the current record shows that record's values, also in one job.
    UpdateDatabaseComps(L);
    if (kitReady) {
      SetGlobalParseValue(L, r.DesiredQuantity, r.DesiredCopies);
      int modQuantity = 0;
      if (L.FKitPrint) {
        for (int labelNumber = 1; labelNumber <= r.DesiredQuantity;) {
          UpdateGlobalParseValue(L, labelNumber, 0);
          result = FastPrint(KitJobLabels(labelNumber, r.DesiredQuantity), r.DesiredCopies, numLines, r.ToFlash,
                             r.LabelName, r.SaveToGraphics, true, r.PrintColorIndexNumber);
          UpdateGlobalFromParseValue(L, r.DesiredQuantity, modQuantity);
          if (result == prAborted) break;
          labelNumber += L.FPrintIncompleteKit ? std::max(1, L.FNoOfItemsInKit) : 1;
        }
        if (L.FPrintIncompleteKit && numLines > 0) {
          int incomplete = -1;
          PrintKitSummaryLabel(incomplete);
        }
        SetGlobalParseValue(L, 1, 1);
      } else {
        StoreStartValues(L);
        for (int labelNumber = 1; labelNumber <= r.DesiredQuantity; ++labelNumber) {
          UpdateGlobalParseValue(L, labelNumber, 0);
          result = FastPrint(1, r.DesiredCopies, numLines, r.ToFlash, r.LabelName, r.SaveToGraphics, true,
                             r.PrintColorIndexNumber);
          UpdateGlobalFromParseValue(L, r.DesiredQuantity, modQuantity);
          if (result == prAborted) break;
        }
        if (L.FPrintIncompleteKit && numLines > 0) {
          int incomplete = -1;
          PrintKitSummaryLabel(incomplete);
        }
        SetGlobalParseValue(L, 1, 1);
        RestoreStartValues(L);
      }
    } else {
      result = FastPrint(r.DesiredQuantity, r.DesiredCopies, numLines, r.ToFlash, r.LabelName, r.SaveToGraphics, true,
                         r.PrintColorIndexNumber);
      SetGlobalParseValue(L, 1, 1);
    }
  }
  return result;
}

TPrintRequest TPrintRun::AsCarriedOut(const TPrintRequest& asked) const {
  TPrintRequest r = asked;
  if (r.RecordsRange == rrChosen && r.SelectedRows.isEmpty()) r.RecordsRange = rrCurrent;
  TLabelDataSet* const table = LabelTable(L);
  auto numberFromField = [&](const QString& field) {
    if (r.RecordsRange != rrCurrent) return 1;  // the one-by-one run reads them per record
    try {
      bool ok = false;
      const int n = table->FieldByName(L.CorrectFieldName(field)).trimmed().toInt(&ok);
      return ok ? n : 1;
    } catch (const std::exception&) {
      return 1;
    }
  };
  if (L.FQuantityFromDatabase && table) r.DesiredQuantity = numberFromField(L.FQuantityField);
  if (L.FLabelCopiesFromDatabase && table) r.DesiredCopies = numberFromField(L.FLabelCopiesField);
  return r;
}

bool TPrintRun::GoesOneByOne(const TPrintRequest& r) const {
  return L.FSendSingle || FormulaRun(L) || (L.TableActive() && r.RecordsRange != rrCurrent);
}

int TPrintRun::KitJobLabels(int labelNumber, int desiredQuantity) const {
  if (!L.FKitPrint) return 1;
  if (L.FPrintIncompleteKit && labelNumber + L.FNoOfItemsInKit > desiredQuantity)
    return desiredQuantity - labelNumber + 1;
  return L.FNoOfItemsInKit;
}

int TPrintRun::FirstJobLabels(const TPrintRequest& asked) const {
  const TPrintRequest r = AsCarriedOut(asked);
  if (GoesOneByOne(r)) return 1;  // SlowPrint takes them label by label
  if (KitSummaryReady(L)) return KitJobLabels(1, r.DesiredQuantity);
  return r.DesiredQuantity;
}

// ---- FastPrint ----

int TPrintRun::FastPrint(int desiredQuantity, int desiredCopies, int& numLines, bool toFlash, const QString& labelName,
                         bool saveToGraphics, bool toSaveStartValues, std::uint16_t color) {
  L.SaveToErrorLog(QStringLiteral("FastPrint"));
  int result = prDone;
  Driver().StartJob();
  PickCheckedObjects();
  // The job's global numbers, reserved before anything of it goes out.
  TakeGlobalCounters();
  ResetCounters(L);
  if (FGlobalCounters) FGlobalCounters->Reserve(desiredQuantity);
  // Nothing was sent when the operator gave up after a failed save.
  if (SaveCountersBeforeJob(desiredQuantity) == scAborted) return prAborted;

  TFinally finalPart{[&] {
    if (toSaveStartValues) RestoreStartValues(L);
    L.UpdateValues(false);
    ParserSetOriginalCutterSettings(L);
  }};
  const int columns = std::max(1, L.FColumns);
  SaveToLog(L, desiredQuantity, desiredCopies, columns, 1);
  const int total = desiredQuantity * desiredCopies;
  const int remainder = total % columns;
  const bool partial = remainder != 0;
  StartCountdownCounters(L, desiredQuantity - 1);
  L.UpdateValues(true);
  if (toSaveStartValues) StoreStartValues(L);

  // The checks of a label before its copies go out; false when the job was closed.
  auto checksPass = [&]() {
    bool filled = true;
    QString name;
    CheckFilledValues(FCheckedTexts, filled, name);
    if (!filled) {
      result = AskEmpty(name);
      FinishLabel(0, 0, toFlash, labelName, true);
      return false;
    }
    int length = 0;
    CheckValuesLength(FCheckedTexts, length, name);
    if (length != 0) {
      result = AskLength(length, name);
      FinishLabel(0, 0, toFlash, labelName, true);
      return false;
    }
    CheckEncodedValues(FCheckedTexts);
    return true;
  };
  // The graphics of a row; false (the question answered) when a check failed.
  auto graphicsPass = [&](int labels) {
    const TGraphicsChecks checks = SendGraphics(nullptr, labels, 1, labels, 1, toFlash, color, 0);
    if (!checks.AllValuesAreFilled) {
      result = AskEmpty(checks.ObjName);
      return false;
    }
    if (checks.AllValuesLengthInRange != 0) {
      result = AskLength(checks.AllValuesLengthInRange, checks.ObjName);
      return false;
    }
    return true;
  };

  if (total >= columns) {
    if (partial) FreezePrinterOffset();
    if (!saveToGraphics) {
      if (!SendLabelHeader1(toFlash, desiredCopies, 1, 1)) return prAborted;  // the peel-off wait was given up
      if (FSendGraphicsPerLabel && !graphicsPass(columns)) return result;
      SendLabelHeader2(toFlash, labelName);
    }
    int col = 1;
    bool rowFull = false;
    while (col <= columns && !rowFull) {
      for (int copy = desiredCopies; copy >= 1; --copy) {
        UpdateGlobalParseValue(L, -1, desiredCopies - copy + 1);
        ParseComponents(L);
        if (!saveToGraphics) {
          SaveItemsValueToComaFile(numLines);
          if (!checksPass()) return result;
          SendLabelElements(col, copy, desiredCopies, color);
        }
        ++col;
        if (col > columns) {
          if (copy > 1) UpdateCounters(L, 1);
          rowFull = true;
          break;
        }
      }
    }
    const int quantity = desiredCopies > columns ? desiredQuantity : desiredQuantity * desiredCopies / columns;
    const int copies = std::max(1, desiredCopies / columns);
    if (saveToGraphics)
      SaveToBitmap();
    else
      FinishLabel(quantity, copies, toFlash, labelName, false);
    WriteLog();
    ParserSetOriginalCutterSettings(L);
    if (!partial) {
      if (KitSummaryReady(L) && L.FKitPrint) {
        for (int i = 1; i < desiredQuantity; ++i) {
          SaveItemsValueToComaFile(numLines);
          UpdateCounters(L, 1);
        }
      } else {
        UpdateCounters(L, desiredQuantity - std::max(1, columns / std::max(1, desiredCopies)));
      }
      PrintKitSummaryLabel(numLines);
    }
    if (partial) UnfreezePrinterOffset();
  }

  if (partial) {
    // The last row holds remainder labels. It takes the same checks as a full row, and a
    // peel-off wait given up sends nothing of it.
    if (!saveToGraphics) {
      if (!SendLabelHeader1(false, 1, 1, 1)) return prAborted;
      if (FSendGraphicsPerLabel && !graphicsPass(remainder)) return result;
      SendLabelHeader2(false, QStringLiteral("LABEL"));
    }
    for (int col = 1; col <= remainder;) {
      if (col == 1) ParseComponents(L);
      if (!saveToGraphics && !checksPass()) return result;
      for (int copy = desiredCopies; copy >= 1; --copy) {
        if (!saveToGraphics) SendLabelElements(col, copy, desiredCopies, color);
        ++col;
      }
    }
    if (saveToGraphics) {
      SaveToBitmap();
    } else {
      FinishLabel(1, 1, toFlash, labelName, false);
      ParserSetOriginalCutterSettings(L);
    }
  }
  EndCountdownCounters(L, desiredQuantity - 1);
  return result;
}

// ---- SlowPrint ----

int TPrintRun::SlowPrint(const TPrintRequest& r, int& numLines) {
  L.SaveToErrorLog(QStringLiteral("SlowPrint"));
  L.FPrintingLabelNumber = 1;
  Driver().StartJob();
  PickCheckedObjects();
  int modQuantity = 0;
  int result = prDeclined;
  int desiredQuantity = r.DesiredQuantity;
  int desiredCopies = r.DesiredCopies;
  const int columns = std::max(1, L.FColumns);
  TRecordWalk walk;
  walk.Table = LabelTable(L);
  walk.Range = r.RecordsRange;
  walk.RecFrom = r.RecFrom;
  walk.RangeToPrint = r.RangeToPrint;
  walk.SelectedRows = r.SelectedRows;
  int cutEvery = 0;

  TFinally finalPart{[&] {
    Driver().FinishSheetPrinting();
    if (!L.FDontSendAfterPrintSettings && cutEvery > 0) {
      L.CutterOffset().WhenToCut = cutAfterLabels;
      L.CutterOffset().CutNumber = cutEvery;
      L.SetActivePrinterOffset(addCutter);
    }
    RestoreStartValues(L);
    L.UpdateValues(true);
  }};

  LoadSSCC(L);
  GoToFirstRecord(L, walk);
  int recordCounter = 0;
  SetRecordCounter(L, walk, recordCounter, desiredQuantity, desiredCopies);
  while (recordCounter < 1) {
    if (!GoToNextRecord(L, walk, false)) return result;
    SetRecordCounter(L, walk, recordCounter, desiredQuantity, desiredCopies);
  }
  int prevQuantity = desiredQuantity;
  UpdateDatabaseComps(L);
  RestoreAskedValues(L);
  StartCountdownCounters(L, desiredQuantity - 1);
  L.UpdateDates(false);
  L.UpdateValues(true);
  StoreStartValues(L);
  // A database run on a printer that keeps graphics between jobs sends the ones every label
  // shares once, ahead of its first label.
  if (walk.Table && FSendGraphicsPerLabel && !r.SaveToGraphics && !GraphicsGoWithTheirFields(L.FPrinter) &&
      Driver().SendsSharedGraphicsAhead())
    Driver().SendAllBitmaps();

  // Cutting every N labels: the run counts the rows itself and switches the cutter on for
  // every N-th job.
  auto setCutter = [&](bool on) {
    L.CutterOffset().WhenToCut = on ? cutAfterLabels : cutOff;
    L.CutterOffset().CutNumber = on ? 1 : 0;
    L.SetActivePrinterOffset(on ? addCutter : addNone);
  };
  if (!L.FDontSendAfterPrintSettings && !TSCModels.Contains(L.FPrinter)) {
    if (L.ActiveAddOn() == addCutter && L.CutterOffset().WhenToCut == cutAfterLabels) {
      cutEvery = L.CutterOffset().CutNumber;
      if (cutEvery > 1) setCutter(false);
    }
    FreezePrinterOffset();
  }

  int recordCopies = desiredCopies;
  int recordStart = recordCounter;
  int copiesCounter = recordCopies;
  int col = 1;
  int rowQuantity = 1, rowCopies = 1;
  int innerEnds = 1, rowStarts = 1, cutCount = 1;
  const bool quantityFromTable = L.TableActive() && L.FQuantityFromDatabase;
  int quantityBase = quantityFromTable ? 1 : desiredQuantity;
  bool skip = false;
  const bool driverUsesCopies =
      DriverModels.Contains(L.FPrinter) && L.GetIniFile() &&
      L.GetIniFile()->ReadBool(QStringLiteral("Settings"), QStringLiteral("DriverUsesCopies"), false);
  auto countCut = [&] {
    ++cutCount;
    if (cutEvery > 1) {
      if (cutCount == cutEvery) {
        setCutter(true);
      } else if (cutCount > cutEvery) {
        setCutter(false);
        cutCount = 1;
      }
    }
  };
  auto finishRow = [&](bool withoutPrint) {
    if (r.SaveToGraphics) {
      SaveToBitmap();
    } else {
      FinishLabel(rowQuantity, rowCopies, r.ToFlash, r.LabelName, withoutPrint);
      if (!withoutPrint) UpdateStatusFile(psPrinting);
    }
    PrintKitSummaryLabel(numLines);
  };

  bool aborted = false;
  for (;;) {
    // A stop asked for ends the run between rows: what went out went out whole, and the
    // counters stand after it.
    if (col == 1 && (L.FBreakPrinting || (L.FStopRequested && L.FStopRequested()))) {
      UpdateStatusFile(psCancelled);
      result = prAborted;
      aborted = true;
      break;
    }
    L.SaveToErrorLog(QStringLiteral("Print label no: %1").arg(L.FPrintingLabelNumber));
    // Read before the question, which may switch the asking off.
    const bool asked = AsksBeforeLabel(L.FAskBeforeEachLabel, copiesCounter, recordCopies);
    if (!L.FProcShowAskFormBeforeEachLabel(copiesCounter, recordCopies)) {
      // Declined before the first label, nothing was sent. Later the user stopped the print
      // there: it ends as at a stop between labels, not as a print done.
      if (result == prDeclined) return result;
      if (col > 1 && !r.SaveToGraphics) FinishLabel(rowQuantity, rowCopies, r.ToFlash, r.LabelName, true);
      UpdateStatusFile(psCancelled);
      result = prAborted;
      aborted = true;
      break;
    }
    if (asked) UnfreezePrinterOffset();
    skip = false;
    // The row's global numbers, reserved for every label the row may carry (the printer
    // repeats a row of a record's labels when the run need not send them one by one).
    if (col == 1) TakeGlobalCounters();
    ResetCounters(L);
    if (col == 1 && FGlobalCounters)
      FGlobalCounters->Reserve(columns * (L.FSendSingle ? 1 : std::max(1, desiredQuantity)));
    UpdateGlobalParseValue(L, L.FPrintingLabelNumber, recordCopies - copiesCounter + 1);
    ComputeLabelFormula(L);
    ParseComponents(L);
    UpdateGlobalFromParseValue(L, desiredQuantity, modQuantity);

    if (SaveCountersBeforeJob(1) == scAborted) {
      // Nothing more is sent; a row already begun is closed without printing.
      if (col > 1 && !r.SaveToGraphics) FinishLabel(rowQuantity, rowCopies, r.ToFlash, r.LabelName, true);
      result = prAborted;
      aborted = true;
      break;
    }
    if (desiredQuantity != prevQuantity) {
      recordCounter += desiredQuantity - prevQuantity;
      recordStart += desiredQuantity - prevQuantity;
      quantityBase = quantityFromTable ? 1 : desiredQuantity;
      prevQuantity = desiredQuantity;
    }
    QString remote;
    while (!CheckRemoteDirWriteability(remote)) {
      if (Ask(GetLangText(QStringLiteral("strTryAgain")),
              FillPlaceholders(GetLangText(QStringLiteral("strNoWriteAccessToFolder")), {remote}), prAborted,
              false) == prAborted) {
        result = prAborted;
        break;
      }
    }
    if (result == prAborted) {
      if (col > 1 && !r.SaveToGraphics) FinishLabel(rowQuantity, rowCopies, r.ToFlash, r.LabelName, true);
      aborted = true;
      break;
    }
    result = prDone;

    if (col == 1 && !r.SaveToGraphics) {
      if (!SendLabelHeader1(r.ToFlash, desiredCopies, columns, L.FRows)) {
        // The peel-off wait was given up: nothing of this label went out, and the caller
        // must not take the run for done.
        UpdateStatusFile(psCancelled);
        return prAborted;
      }
      if (L.FWaitForPeelOff) {
        L.UpdateDates(false);
        L.UpdateValues(true);
      }
      if (driverUsesCopies) copiesCounter = 0;
      if (FSendGraphicsPerLabel) {
        for (const auto& model : L.ThModels())
          if (model->ShouldBeUpdatedAsBitmap() && model->GetLink()) model->UpdateValue(false);
        const TGraphicsChecks checks = SendGraphics(&walk, desiredQuantity, desiredCopies, recordCounter, copiesCounter,
                                                    r.ToFlash, r.PrintColorIndexNumber, L.FPrintingLabelNumber);
        int answer = prDone;
        if (!checks.ValuesAreUnique)
          answer = AskUnique(checks.ObjName, checks.Value);
        else if (!checks.AllValuesAreFilled)
          answer = AskEmpty(checks.ObjName);
        else if (checks.AllValuesLengthInRange != 0)
          answer = AskLength(checks.AllValuesLengthInRange, checks.ObjName);
        if (!checks.ValuesAreUnique || !checks.AllValuesAreFilled || checks.AllValuesLengthInRange != 0) {
          if (answer == prAborted) {
            result = prAborted;
            aborted = true;
            break;
          }
          skip = true;
        }
      }
      SendLabelHeader2(r.ToFlash, r.LabelName);
    }
    if (copiesCounter <= 1) SaveToLog(L, 1, desiredCopies, columns, skip ? 1 : 0);

    if (!r.SaveToGraphics) {
      if (!skip) SaveItemsValueToComaFile(numLines);
      UpdateGlobalParseValue(L, L.FPrintingLabelNumber, recordCopies - copiesCounter + 1);
      // The checks in their order; the first button skips this label, the second aborts.
      auto failed = [&](int answer) {
        if (answer == prAborted) {
          FinishLabel(rowQuantity, rowCopies, r.ToFlash, r.LabelName, true);
          result = prAborted;
          return true;
        }
        FUnique.GiveBackLabel();
        skip = true;
        return false;
      };
      QString name, value;
      if (!skip) {
        bool unique = true;
        CheckUniqueValues(L, FCheckedTexts, FUnique, unique, name, value);
        if (!unique && failed(AskUnique(name, value))) {
          aborted = true;
          break;
        }
      }
      if (!skip) {
        bool filled = true;
        CheckFilledValues(FCheckedTexts, filled, name);
        if (!filled && failed(AskEmpty(name))) {
          aborted = true;
          break;
        }
      }
      if (!skip) {
        int length = 0;
        CheckValuesLength(FCheckedTexts, length, name);
        if (length != 0 && failed(AskLength(length, name))) {
          aborted = true;
          break;
        }
      }
      if (!skip) CheckEncodedValues(FCheckedTexts);
      if (!skip) {
        SendLabelElements(col, copiesCounter, recordCopies, r.PrintColorIndexNumber);
        FUnique.LabelSent();
        UpdateGlobalFromParseValue(L, desiredQuantity, modQuantity);
      }
    }

    ++col;
    --copiesCounter;
    bool completed = false;
    if (copiesCounter <= 0) {
      completed = true;
      --recordCounter;
      ++L.FPrintingLabelNumber;
      IncrementCounters(L, ciAll, 1);
      copiesCounter = recordCopies;
      if (col > 1 && col <= columns) {
        ++innerEnds;
        ++rowStarts;
      }
    }
    if (col > columns) {
      if ((innerEnds == 1 || recordCopies % columns == 0) && !L.FSendSingle) {
        rowQuantity = recordCopies % columns != 0 ? 1 : desiredQuantity;
        rowCopies = recordCopies / columns;
        copiesCounter -= (rowCopies - 1) * columns;
        if (copiesCounter <= 0) {
          --recordCounter;
          ++L.FPrintingLabelNumber;
        }
      } else if (rowStarts == 1 && recordCopies == 1 && !L.FSendSingle) {
        rowQuantity = std::max(1, recordStart / columns);
        rowCopies = recordCopies;
      } else {
        rowQuantity = 1;
        rowCopies = 1;
      }
      recordCounter -= (rowQuantity - 1) * columns;
      if (!GoToNextRecord(L, walk, true) && recordCounter <= 0) UnfreezePrinterOffset();
      finishRow(skip);
      countCut();
      rowStarts = 1;
      col = 1;
      rowQuantity = 1;
    }
    if (modQuantity != 0 && quantityBase != desiredQuantity) {
      recordCounter += modQuantity;
      quantityBase = desiredQuantity;
    }
    if (completed) WriteLog();
    if (recordCounter > 0) continue;

    bool ended = false;
    while (recordCounter <= 0) {
      if (GoToNextRecord(L, walk, false)) {
        SetRecordCounter(L, walk, recordCounter, desiredQuantity, desiredCopies);
        prevQuantity = desiredQuantity;
        if (recordCounter > 0) {
          RestoreStartValues(L);
          if (col > 1) ++rowStarts;
          UpdateDatabaseComps(L);
          recordStart = recordCounter;
          recordCopies = desiredCopies;
          copiesCounter = recordCopies;
        }
        continue;
      }
      if (col != 1) {
        UnfreezePrinterOffset();
        finishRow(skip);
        if (!L.FDontSendAfterPrintSettings) countCut();
      }
      if (columns > 1 && desiredCopies % columns == 0 && !L.FSendSingle) UpdateCounters(L, 1);
      UpdateStatusFile(psFinished);
      if (skip) WriteLog();
      ended = true;
      break;
    }
    if (ended) break;
  }
  (void)aborted;
  EndCountdownCounters(L, desiredQuantity - 1);
  return result;
}
