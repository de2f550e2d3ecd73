#pragma once
// Global counters: values shared by name between labels and workstations. With
// "numbering.ini" beside the program they live in "GlobalCounters.val" of its RemotePath
// folder (name=value lines), a file several workstations share; without it in
// [GlobalCounters] of the label's INI (read afresh from the disk whenever a run takes them).
//
// A run takes a global counter's numbers as it takes those of a label file (see
// label_file_counters.h): under the keeper's lock (a lock file beside it, see
// shared_file_lock.h) it reads the keeper's values and writes the values its next labels will
// leave behind (it reserves them), and lets the lock go while they print, so another line
// sharing the counter goes on printing meanwhile; after the print, however it ended, the
// values as sent are written back when the keeper still holds the reserved ones. When
// another run went on from them, the numbers between stay unprinted: never printed twice.
// The counters file is replaced through a temporary file, so a reader never sees half of it.

#include "document/print_run/shared_file_lock.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IThObjectModel;
class TThermalLabel;

// True when the label has a global counter whose value is kept after printing.
bool HasSavedGlobalCounter(const TThermalLabel& label);

// The global counters of one print run.
class TGlobalCounterBatch {
 public:
  // The label's global counters that keep their value, as the label stands now (a run makes
  // every counter keep its value while it goes on). A wait for the keeper's lock before labels
  // go out ends when stopRequested says so. A label without such a counter makes a batch that
  // does nothing and never looks at the files.
  explicit TGlobalCounterBatch(TThermalLabel& label, std::function<bool()> stopRequested = {});
  // Settles, quietly, what the caller did not settle since the last job was taken.
  ~TGlobalCounterBatch();
  TGlobalCounterBatch(const TGlobalCounterBatch&) = delete;
  TGlobalCounterBatch& operator=(const TGlobalCounterBatch&) = delete;
  bool Active() const { return !FKept.empty(); }

  // Before the run: every global counter of the label takes the value its keeper holds, read
  // under the lock, which goes again at once. Throws EMyException when the lock cannot be had
  // or the keeper cannot be read.
  void Begin();
  // Before a job: takes the keeper's lock, which stays until Reserve, and reads the keeper. A
  // counter whose keeper went on from what this run left there (another run printed from it)
  // takes the keeper's value; the others go on where they stand (numbers this run reserved
  // and has not printed yet are its own). Throws as Begin.
  void Take();
  // The values the next quantity labels leave behind are written to the keeper, and the lock
  // goes. Throws EMyException (the file and the reason) when they cannot be written: nothing
  // of those labels may go out then.
  void Reserve(int quantity);
  // After a print whose last job the port gave up in the middle (it may have printed): the
  // numbers reserved for it stay used, the counters stand at them and the keeper is left as
  // it is.
  void KeepReserved();
  // Instead of Begin, for a print that ended earlier: the keeper is taken to hold the counters
  // as they stand now (what that print left there), so Settle writes the values they are given
  // next where the keeper still holds those.
  void KeeperHoldsTheCounters();
  // After the print, however it ended (and before another label reads the keeper): where the
  // counters stand short of what was reserved and the keeper still holds the reserved value,
  // the keeper gets the value as sent. False with the reason when the keeper could not be read
  // or written.
  bool Settle(QString* error = nullptr);

 private:
  TThermalLabel& L;
  std::function<bool()> FStopRequested;
  std::vector<IThObjectModel*> FKept;
  // What this run last read from or wrote to the keeper, by counter name (case folded).
  QHash<QString, QString> FInKeeper;
  std::unique_ptr<TSharedFileLock> FLock;
  bool FSettled = false;  // Settle ran since the last Take (a failing one is not tried again quietly)
};

// The shared folder of numbering.ini (with its trailing delimiter) in remotePath, and
// whether a file can be created there; true with an empty path when numbering.ini does not
// exist.
bool CheckRemoteDirWriteability(QString& remotePath);
