#pragma once
// Counters kept in the label file itself (a counter whose value is kept after printing): the
// file is where the next print, in this process or another, a script or a workstation, goes
// on from. Several of them may print the same label at once, and a designer window may have it
// open. So a print takes the values from the file as it stands, under the label file's lock
// (shared_file_lock.h), writes the values its labels will leave behind into the file before
// they go out, and lets the lock go while they print; a print that ends short writes back
// what it really sent. Only the counters are written: in a label XML file only each counter's
// value text changes and every other byte stays, so an object another window saved meanwhile,
// and settings and objects a newer program wrote, are kept. Counters are written only into the
// label they were taken from: a file that no longer keeps them (another label copied over it)
// is left as it is and the write says so.

#include "document/print_run/shared_file_lock.h"
#include "platform/whole_file_write.h"

#include <QString>
#include <functional>
#include <memory>

class IThObjectModel;
class TThermalLabel;

// One take of a print's numbers from its label file before its labels go out (the lock, the
// read, the write): how long it looks for the file away from its name, LabelFileReturnWait
// (5 s) in all from the first look that found no regular file there, never started anew by a
// later try nor lengthened by a wait for another station's lock; the print's stop request ends
// the wait, which the label's wait notice shows. A file that does not come back fails the take
// with one sentence: nothing was printed, and how to go on.
struct TLabelFileLook;
std::shared_ptr<TLabelFileLook> LabelFileLookBeforeLabels(const TThermalLabel& label,
                                                          const std::function<bool()>& stopRequested);

// The label has a file of its own and a counter that keeps its value in it (as the label
// stands outside a run, which makes every counter keep its value while it goes on). A label
// read from or saved to its name has it whatever stands there this moment (nothing: an
// editor's save renamed the old file away, the file was moved away; or something that is no
// regular file, a named pipe or a folder): its print looks for the file again for a few seconds
// and fails when it does not come back, never printing from memory.
bool KeepsCountersInFile(const TThermalLabel& label);

// How a document takes its kept counters from the label file.
enum class TCountersTake {
  // Every counter takes the file's value.
  FileValues,
  // A print's: the file is where every print goes on from, so a counter the window shows as
  // the file last held it (read, saved, written or printed there) takes the file's value; one
  // the window's own print moved on without the file getting it (a save before printing that
  // failed and was ignored) takes the further of the two, so no number the window printed
  // prints again; a value the user changed in the window since stays, and is what the print
  // writes into the file.
  ForPrint,
  // Each counter takes the further of the file's value and the window's.
  Further,
};

// Every counter that keeps its value takes the text the label file on disk holds for the
// object of its name (another process may have printed and saved it since this document read
// it), as take says. Throws EMyException naming the file when it cannot be read as a label, or
// when it no longer keeps a counter this document took from it (nothing is taken then).
void TakeCountersFromLabelFile(TThermalLabel& label, TCountersTake take = TCountersTake::FileValues);

// The text of the two that lies further on in the counter's counting (its step's direction):
// a print that goes on from it repeats no number of the other.
QString FurtherCounterText(const IThObjectModel& counter, const QString& a, const QString& b);

// The kept counters' values are what this document's print left them at: a later take tells
// them from the user's changes (TCountersTake::ForPrint).
void RememberCountersAsPrinted(TThermalLabel& label);

// After a print of a label that was not modified before it: the counters' moves are no edit
// when the label file holds every kept counter's value as the window shows it, or the window
// shows the value its print left (a save before printing that failed and was ignored); the
// label still counts as modified for those until the file holds them
// (TThermalLabel::CountersPrintedPastFile).
void ForgetCounterEditsKeptInFile(TThermalLabel& label);

// Writes the values the label's kept counters will have after increment more labels into the
// label file as it is on disk (the counters the file keeps, nothing else: in the XML kinds
// their value texts, every other byte kept; the binary record is written anew from the file
// read), and keeps the values in memory as they were. The file must still be the one read when
// the write replaces it: one another program saved meanwhile (without the lock) is read again
// and the counters written into it. False with the reason, naming the file, when the file could
// not be read or written (the old file whole) or no longer keeps a counter this document took
// from it (the file left as it is). The caller holds the file's lock.
// look: the take the write belongs to (LabelFileLookBeforeLabels), whose wait for a file away
// from its name it shares; null for a write after the labels went out, which waits on its own.
bool WriteCountersIntoLabelFile(TThermalLabel& label, int increment, QString* error,
                                const TLabelFileLook* look = nullptr);

// The kept counters' values are the file's now (read from it or written into it): the
// document remembers them, so a later save of its window tells them from the user's changes.
void RememberCountersAsInFile(TThermalLabel& label);

// After a print that wrote its numbers into the label file ahead of its labels and sent fewer:
// the file gets the kept counters' values as they stand in memory (after the labels the printer
// took), under the file's lock, where it still holds what this document last wrote there; when
// another print went on from those values meanwhile, the numbers between stay unprinted (never
// printed twice) and the document takes the file's values. False with the reason, naming the
// file, when the file could not be read or written or is no longer this label.
bool GiveBackLabelFileCounters(TThermalLabel& label, QString* error = nullptr);

// A window's save of its label: each kept counter this document has not changed since it read
// or saved the file takes the value the file holds now (another print may have gone on from
// it), read under the file's lock, which the save then keeps; a counter the user changed keeps
// the user's value. Then PerformSaving, whose result and reason this is. A file that cannot be
// read as a label is saved over as before.
bool SaveLabelKeepingFileCounters(TThermalLabel& label, QString* error);

// The label file's lock, taken for a print whose counters the file keeps, with those counters
// then taken afresh from the file (TakeCountersFromLabelFile, as take says). Null, with nothing
// taken, for a label without a file of its own (new, never saved) and when this process holds
// the lock already. A file away from its name is looked for again for a few seconds (the wait
// for the lock among them), which the label's wait notice (NameAwaited) tells when
// stopRequested is given. Throws EMyException when another print holds the lock for too long,
// no lock file can be made, the file cannot be read as a label, it did not come back to its
// name, or stopRequested says the print was stopped while it waited.
// look: the take it belongs to, whose wait it shares (null: one of its own).
std::unique_ptr<TSharedFileLock> LockLabelFileCounters(TThermalLabel& label,
                                                       const std::function<bool()>& stopRequested = {},
                                                       TCountersTake take = TCountersTake::FileValues,
                                                       const TLabelFileLook* look = nullptr);

// Where the counters of a batch stand after its print.
enum class TFileCountersSettled {
  Saved,              // the file holds them (or the values another print went on to from them)
  SavedThenReplaced,  // saved before the labels went out; the file was replaced since (another
                      // label, or bytes that are no label) and is left as it is
  NotSaved,           // the file could not be read or written
};

// What a window tells its user after a batch's print: nothing when the counters were saved, the
// file that was not saved and why, or the reason alone when the file was replaced (it says
// that the counters had been saved).
QString SettledCountersMessage(TFileCountersSettled settled, const QString& reason, const QString& fileName);

// The numbers of one batch of labels (a parameter record, an operator's print, chosen records)
// taken from the label file. While a batch is reserved the print run writes no counters into
// the file itself.
class TLabelFileCounterBatch {
 public:
  // Does nothing at all for a label whose file keeps no counter. A label file missing from
  // its name this moment (an editor's save) still keeps them: Reserve looks for it again.
  explicit TLabelFileCounterBatch(TThermalLabel& label);
  // Settles, quietly, a batch the caller did not settle.
  ~TLabelFileCounterBatch();
  TLabelFileCounterBatch(const TLabelFileCounterBatch&) = delete;
  TLabelFileCounterBatch& operator=(const TLabelFileCounterBatch&) = delete;
  bool Active() const { return FActive; }

  // Before quantity labels go out: under the lock, the counters are taken from the file and
  // the values the labels leave behind are written into it; the lock goes at once. A file
  // away from its name (an editor that saves by renaming the old file away and writing a new
  // one; empty, or no regular file) is looked for again for a few seconds, the wait for the
  // lock among them; Settle and the write-back of what was sent do the same. Throws
  // EMyException when the lock cannot be had (also when the print is stopped while it waits),
  // and, with nothing sent, (notSaved and the reason, which names the file) when the file
  // cannot be read or written, or (a reason of its own, naming the file) when it is no longer
  // the label the counters were taken from or did not come back to its name.
  void Reserve(int quantity, const QString& notSaved);
  // After the print, however it ended: when the labels sent leave the counters short of what
  // was reserved and the file still holds the reserved values, the file gets the values as
  // sent; when another print went on from the reserved values meanwhile, the numbers between
  // stay unprinted (never printed twice). The counters in memory then stand as the file does.
  // The reason, naming the file, unless Saved: NotSaved when the file could not be read or
  // written; SavedThenReplaced when it is no longer the label the counters were taken from
  // (another label copied over it since Reserve wrote the numbers, or bytes that are no
  // label; the file is left as it is).
  TFileCountersSettled Settle(QString* error = nullptr);
  // After a print whose port failed. When the printer took a part of the last label sent
  // (lastLabelTakenInPart: that label may have printed, and the labels told printed count it),
  // the file keeps the reserved values and the counters in memory take them, so no number that
  // may have printed is printed again; otherwise as Settle. Quiet: the port's failure is what
  // the caller tells.
  void SettleAfterPortFailure(bool lastLabelTakenInPart);

 private:
  TThermalLabel& L;
  bool FActive = false;
  bool FReserved = false;
  TFileStamp FReservedFile;      // the file as Reserve left it
  bool FModifiedBefore = false;  // the label had changes to save when Reserve took the numbers
};
