#pragma once
// Counters during a print run: the values a run starts from and returns to, advancing after
// each label or job, the save of the label file before printing, resets, countdown counters
// and the running SSCC (GS1 identifier 00) of GS1-128 barcodes.
//
// The printer advances printer-font counters inside a job, and the language drivers advance
// the stored values by one step for each label they send; these operations add what the
// printer repeated on its own and advance what goes as graphics.

#include "base/shared_types.h"

#include <QString>
#include <functional>

class IThObjectModel;

class TThermalLabel;

// Which counters a label advances (TCountersIncrement, base/shared_types.h): all, only those
// drawn as graphics (TrueType texts during the graphics upload), or all but those.

// SaveCounters' answers: the operator gave up after a failed save, a retried save worked,
// the first save worked or nothing needed saving, the save failed and the operator chose to go
// on without it (Ignore; for the rest of the run as well).
enum TSaveCountersResult { scAborted = 3, scRetried = 4, scSaved = 5, scIgnored = 6 };

// How a run saves its counters before each job (SaveCounters).
struct TCounterSaving {
  bool FileKeepsCounters = false;  // the label file keeps counters, as the label stood before its run
  bool EveryJob = false;           // every job takes its numbers from that file, saved before printing or not
  bool Ignored = false;            // the operator went on without a failed save earlier in the run
};

// Counters that are not linked remember their text and keep their advances while a run goes
// on; RestoreStartValues puts back the start text of those that do not keep their value.
void StoreStartValues(TThermalLabel& label);
void RestoreStartValues(TThermalLabel& label);

// Counters whose reset condition is met return to their reset value; the label file is saved
// when one did (a failed save is reported and printing goes on).
void ResetCounters(TThermalLabel& label);

void StartCountdownCounters(TThermalLabel& label, int quantity);
void EndCountdownCounters(TThermalLabel& label, int quantity);
void SaveAskedValues(TThermalLabel& label);
void RestoreAskedValues(TThermalLabel& label);

// After a label of a one-by-one run. Advances the counters the printer does not count itself
// (those that go as graphics, except on SBPL printers, whose driver counts them with the
// others). False when a running SSCC passed its largest value and the operator gave no new
// one: the label's counters then stop advancing.
bool IncrementCounters(TThermalLabel& label, TCountersIncrement increment, int factor);
// After a fast job: the counters that keep their value advance by addValue steps.
void UpdateCounters(TThermalLabel& label, int addValue);
// The counter's text addValue steps on (back when negative), as the counters advance.
QString AdvancedCounterText(const IThObjectModel& model, int addValue);
// Moves the kept counters (and a running SSCC) by addValue steps, back when negative, to save
// the values a job will leave behind.
void TmpUpdateCounters(TThermalLabel& label, int addValue);
// A counter of the label asks for the label to be saved before its labels print.
bool SavesCountersBeforePrint(const TThermalLabel& label);
// Before a job of increment labels: values that go to a database are written there; when a
// counter asks for the save before printing, or saving.EveryJob, and the print's caller did not
// take the numbers itself, the counters the label file keeps (saving.FileKeepsCounters) are
// taken from the file (TCountersTake::ForPrint) and written into it advanced, and a label whose
// file keeps none is saved whole with the advanced values (only for the save before printing).
// After an Ignore earlier in the run (saving.Ignored) no save is tried again: the numbers go on
// from the window, and the run's end writes them into the file when it can. After an Ignore in
// an earlier run (TThermalLabel::FCounterSaveIgnored) the write is tried, and a failure is only
// logged until the file takes the counters again.
int SaveCounters(TThermalLabel& label, bool beforePrint, int increment, const TCounterSaving& saving = {});
// SaveCounters in its two parts: the values that go to a database, and the label file's.
void SaveCountersToDatabase(TThermalLabel& label, int increment);
int SaveCountersToLabelFile(TThermalLabel& label, int increment, const TCounterSaving& saving = {});

// The last SSCC printed ([EAN128] LastSSCC) into the first GS1-128 barcode that uses it, and
// back.
void LoadSSCC(TThermalLabel& label);
void SaveSSCC(TThermalLabel& label);

// Every global counter takes the shared value of its name (when there is one).
void UpdateGlobalCounters(TThermalLabel& label);

// Whether a stop of the label's print was asked for (Esc in its window, a termination signal
// of the command line): a wait for a counters lock before its labels go out asks it.
std::function<bool()> PrintStopRequest(TThermalLabel& label);
