#pragma once
// The print run: turns a label document into print jobs on its printer driver.
//
// Print chooses between two ways of sending. FastPrint sends the label once as a row of
// columns and lets the printer repeat it for the whole quantity (counters advance inside
// the printer; the document adds the printer's repetitions afterwards). SlowPrint sends the
// labels one by one, each with fresh values, walking the records of the chosen range and
// running the per-label checks, questions and logging; each filled row becomes a job.
//
// The run reaches the printer only through the step wrappers below, each of which writes its
// name to the diagnostic log first. It keeps nothing outside the label, its driver and this
// object: the port is opened by the caller and stays open. One TPrintRun serves one label;
// CheckSomeThings decides, before Print, how the label must be sent.
//
// Formula side effects (files, ports, SQL of the formula built-ins) are allowed only while
// Print runs.

#include "app/message_form.h"
#include "base/shared_types.h"
#include "document/print_run/log_stop_grace.h"
#include "document/print_run/print_log.h"
#include "document/print_run/pre_print_checks.h"
#include "document/print_run/print_log_failures.h"
#include "document/print_run/print_request.h"
#include "document/print_run/record_walk.h"
#include "printers/unconfirmed_jobs.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class IThObjectModel;
class TGlobalCounterBatch;
class TThermalLabel;
class TThermalPrinter;
class TPrinterPort;

// The port's waits that last (a network printer's end of the job, the spooler's server) are
// told through the label's wait notice (FLockWaitNotice), as the waits for the counters' files
// are: a user interface shows them, and its Stop ends them. A print run does it for its port; a
// caller that asks the port before the run (the spooler's queue, the open) does it first.
void WatchPortWaits(TThermalLabel& label, TPrinterPort& port);

// Sets the label's print-dialog callbacks to answer with these values.
void ApplyPrintDialogAnswers(TThermalLabel& label, const TPrintDialogAnswers& answers);

class TPrintRun {
 public:
  explicit TPrintRun(TThermalLabel& label);
  ~TPrintRun();
  TPrintRun(const TPrintRun&) = delete;
  TPrintRun& operator=(const TPrintRun&) = delete;

  // How the operator's questions are asked (answer 1 the first button, 2 "Przerwij");
  // AskMessageForm (the user interface's message form) unless replaced.
  void SetQuestionHandler(std::function<int(const TMessageFormRequest&)> handler) { FQuestion = std::move(handler); }

  // The pre-print checks (pre_print_checks.h); Print keeps what they decided.
  void CheckSomeThings();
  bool SendGraphicsPerLabel() const { return FSendGraphicsPerLabel; }
  void SetSendGraphicsPerLabel(bool value) { FSendGraphicsPerLabel = value; }

  // The whole run. Results: TPrintResult. Exceptions of drivers and ports reach the caller
  // after the counters, values, cutter and unique values are put in order. The run ends
  // waiting until the printer confirmed its labels (a network printer's TCP stack acknowledged
  // them), bounded by the port's stall limit and the stop request; a port that fails, in the
  // middle or there, leaves the counters after the labels the printer took.
  int Print(const TPrintRequest& request);
  // The caller keeps the port open for more runs (the records of a parameter file): the run
  // does not wait for the printer at its end, and the caller calls ConfirmSent before it
  // closes the port. The labels of the runs between stay noted in the driver
  // (TUnconfirmedJobs), so a failure in a later run gives back what the earlier ones sent and
  // the printer never took.
  void LeaveConfirmationToCaller() { FConfirmationLeftToCaller = true; }
  // Every job takes its numbers from the label file that keeps the label's counters and writes
  // them there advanced before it goes out (SaveCounters), whether or not a counter asks for
  // the save before printing, unless the caller took the run's numbers itself
  // (TLabelFileCounterBatch): a designer window's print, which other stations' prints of the
  // label go on from.
  void TakeFileCountersEveryJob() { FFileCountersEveryJob = true; }
  // Before the port opens, for a run that takes its numbers from the label file job by job:
  // the first job of the next Print of request takes its numbers from the file now and writes
  // them there advanced (SaveCounters, under the file's lock, which goes at once), and then
  // goes out with them instead of taking the lock again with the port open, where another
  // station taking it meanwhile would keep the printer connected with nothing sent. Later jobs
  // take theirs as they start. A first job that turns out another than the one foreseen (a
  // counter reset, a value asked before the label) gives the numbers back and takes its own;
  // numbers no job used go back at the end of that Print, or of this object when no Print
  // came (a port that did not open). False when the user gave up after a failed save
  // (nothing is written, nothing may go out). Throws as a job's taking does.
  bool TakeFirstJobFileCounters(const TPrintRequest& request);
  // The caller tells the print log's failures (LogErrors) itself, once for all its runs (the
  // records of a parameter file): the run shows no message of its own about them.
  void LeaveLogErrorsToCaller() { FLogErrorsLeftToCaller = true; }
  // The log's waits share the caller's grace after a stop (log_stop_grace.h): the runs of one
  // parameter file give way to the stop's one moment, not each to a moment of its own.
  void ShareLogStopGrace(const TLogStopGrace& grace) { FLogStopGrace = grace; }
  // Waits until the printer confirmed what the runs on the open port sent. When it does not,
  // the counters go back to the first label it did not take (one it took a part of counts as
  // used), in memory and in their keepers (the label file, the global counters) where no other
  // print went on from them meanwhile, and the port's EPortWriteError reaches the caller.
  void ConfirmSent();
  int FastPrint(int desiredQuantity, int desiredCopies, int& numLines, bool toFlash, const QString& labelName,
                bool saveToGraphics, bool toSaveStartValues, std::uint16_t printColorIndexNumber);
  int SlowPrint(const TPrintRequest& request, int& numLines);

  // ---- Step wrappers ----
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows);
  void SendLabelHeader2(bool saveLabel, const QString& labelName);
  void SendLabelBitmaps(int column, bool constantOnly, bool toFlash, std::uint16_t printColorIndexNumber);
  void SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber);
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint);

  // A cut-after-job or tear-off offset waits while a run has further jobs: the no-add-on
  // offset stands in until Unfreeze puts it back.
  void FreezePrinterOffset();
  void UnfreezePrinterOffset();

  // ---- Graphics, kits, label bitmaps (print_run_graphics.cpp, print_run_kits.cpp) ----
  struct TGraphicsChecks {
    bool ValuesAreUnique = true;
    bool AllValuesAreFilled = true;
    int AllValuesLengthInRange = 0;
    QString ObjName;
    QString Value;
  };
  // Renders and uploads the graphics of one row, looking ahead through the labels the row
  // will hold (walk: null for a run without records); the document's values, print-run
  // values and record are the same afterwards.
  // desiredQuantity: the labels of each record the look-ahead reaches (unless the record
  // gives its own), as the run prints them.
  TGraphicsChecks SendGraphics(const TRecordWalk* walk, int desiredQuantity, int desiredCopies, int recordCounter,
                               int copiesCounter, bool toFlash, std::uint16_t printColorIndexNumber,
                               int localLabelNumber);
  // The printer takes every graphic with its field (or draws it on its sheet): no graphics
  // pass goes ahead of the fields, and none checks the TrueType texts.
  static bool GraphicsGoWithTheirFields(TPrinters printer);
  // The kit swap file gets this label's line.
  void SaveItemsValueToComaFile(int& numLines);
  // Prints the kit summary label when a kit is complete (numLines -1: the incomplete one).
  void PrintKitSummaryLabel(int& numLines);
  // Writes the label as a bitmap file instead of printing it.
  void SaveToBitmap();

  // What the print log of the last Print could not write (a text file that is no regular file
  // or on a full disk, a database that refused its rows or was given up at the stop, an archive
  // without a file name), each reason once with the labels it left out; they did not fail the
  // print.
  const TLogFailures& LogFailures() const { return FLogFailures; }
  QStringList LogErrors() const { return FLogFailures.Told(); }
  // The labels of the last Print (or ConfirmSent) that the printer took: each job's labels as
  // the job goes to the port (a job closed without printing counts none), less those of the
  // jobs the port then gave up with nothing of them confirmed by the printer, this run's or, on
  // a port kept open, an earlier run's (so a sum over the runs of a kept port is what the
  // printer took). A job the printer took a part of counts, as its numbers do: the count is the
  // labels the counters stand after. A caller that is told of a failure learns from it how many
  // labels printed before.
  qint64 LabelsSent() const { return FLabelsSent; }

 private:
  TThermalPrinter& Driver();
  int Ask(const QString& firstButton, const QString& text, int defaultAnswer, bool positioned = true);
  int AskEmpty(const QString& objName);
  int AskLength(int lengthResult, const QString& objName);
  int AskUnique(const QString& objName, const QString& value);
  // A label's print-log record is written when the label counts as printed: it goes with its
  // job (the job in progress, or the last one when the label ended with it) into the driver's
  // TUnconfirmedJobs and is written when the printer confirmed the job, or took a part of it
  // before the port failed; with a job the printer took nothing of it is dropped. So after a
  // stop or a failure the log holds the labels the run tells as printed, each once.
  void WriteLog();
  void WriteLogRecords(TJobLogRecords records);
  // The print-status file, its failure told with the log's.
  void UpdateStatusFile(TPrintStatus status);
  void JobFinished(bool withoutPrint);
  // The counters as the jobs sent so far leave them, taken when a job starts; a run that an
  // error ends (a port failing in the middle of it) puts them back, so numbers never sent are
  // printed next time.
  void KeepSentCounters();
  void RestoreSentCounters();
  // The port's waits end on Esc in the label window and on the command line's stop, and log
  // the labels the printer takes while they wait; StopWatching ends the latter (the run's end).
  void WatchStopRequests(TThermalPrinter& driver);
  void StopWatching(TThermalPrinter* driver);
  // The jobs of a print as the request asks them: one by one, or each a job the printer
  // repeats; kits with their summary labels. A formula may change the request's quantity as it goes.
  int PrintJobs(TPrintRequest request);
  // The end of a run's sending: the values after its last job noted, and the wait for the
  // printer unless the caller confirms later.
  void FinishSending();
  void GiveBackToKeepers(TThermalPrinter& driver);
  // Before a job (a fast job, a row of a one-by-one run): takes the keeper's lock and reads
  // the global counters, before a counter's reset; FGlobalCounters->Reserve then writes the
  // numbers the job takes and lets the lock go before anything of it goes out.
  void TakeGlobalCounters();

  TThermalLabel& L;
  std::function<int(const TMessageFormRequest&)> FQuestion;
  bool FSendGraphicsPerLabel = false;
  bool FConfirmationLeftToCaller = false;
  bool FLogErrorsLeftToCaller = false;
  // The port failed while the run's last job went out, the printer having taken a part of it.
  bool FLastJobTakenInPart = false;
  // The run's global counters: the numbers of each job reserved in their keeper before it goes
  // out (FastPrint, and SlowPrint for each row), what was sent written back after the run.
  std::unique_ptr<TGlobalCounterBatch> FGlobalCounters;
  // The label file keeps counters and no caller took this run's numbers from it: a job whose
  // counter asks for the save before printing takes them from the file and writes them back
  // advanced (SaveCounters).
  bool FFileKeepsCounters = false;
  bool FFileCountersEveryJob = false;
  // The operator went on without a failed counter save (Ignore): the run's further jobs do not
  // ask again.
  bool FCounterSaveIgnored = false;
  // SaveCounters before a job of increment labels, as this run saves them.
  int SaveCountersBeforeJob(int increment);
  // The first job's numbers, taken from the label file before the port opened
  // (TakeFirstJobFileCounters): the labels they were taken for, the kept counters' values they
  // start from, what the save answered, and whether the label had changes to save before.
  struct TTakenAhead {
    int Labels = 0;
    TCounterValues From;
    int Saved = 0;
    bool ModifiedBefore = false;
  };
  std::optional<TTakenAhead> FTakenAhead;
  // The request as Print carries it out, whether its labels go one by one (SlowPrint), the
  // labels of a kit's fast job that starts at labelNumber, and so the labels the first job
  // takes its counters for.
  TPrintRequest AsCarriedOut(const TPrintRequest& asked) const;
  bool GoesOneByOne(const TPrintRequest& r) const;
  int KitJobLabels(int labelNumber, int desiredQuantity) const;
  int FirstJobLabels(const TPrintRequest& asked) const;
  // Numbers taken ahead that no job used go back to the label file, where it still holds them.
  // noRun: no Print came, whose end would have told the counters' moves from changes to save;
  // this does it then.
  void GiveBackTakenAhead(bool noRun = false);
  // The jobs of this run take their numbers from the label file (FFileKeepsCounters, and every
  // job or a counter that asks for the save before printing).
  bool TakesFileCountersPerJob() const;
  std::optional<TAddOns> FPrevAddOn;  // the frozen add-on while the no-add-on offset stands in
  TUniqueValueReservations FUnique;
  // The objects the per-label checks look at, picked when a job starts (FastPrint, SlowPrint).
  TCheckedObjects FCheckedTexts;     // every object but the TrueType texts
  TCheckedObjects FCheckedGraphics;  // the TrueType texts, checked while their graphics are made
  void PickCheckedObjects();
  TLogFailures FLogFailures;
  // The log's waits give way to the stop once it has lasted a moment (log_stop_grace.h): the
  // labels told as printed after a stop are still logged where the log answers soon.
  TLogStopGrace FLogStopGrace;
  qint64 FLabelsSent = 0;
  int FJobLabels = 0;             // the label places the job in progress filled (SendLabelElements)
  bool FJobOpen = false;          // a job is held between its first header and its end
  TJobLogRecords FJobLogRecords;  // the log records of the job in progress
  TCounterValues FSentCounters;
};
