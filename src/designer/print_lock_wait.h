#pragma once
// A print may have to wait for another station's: the file that keeps the label's counters
// (the label file, the global counters' file) is locked while another run takes its numbers,
// and a print that found it so waits, up to the lock's limit. It also waits a few seconds for
// a label file missing from its name (an editor's save renames the old file away and writes
// the new one). For as long as a TPrintLockWait stands, such a wait shows a small window that
// says so, naming the file (and the station that holds its lock), with Stop (Escape and the
// window's close box stop as well); the program's events are served at every look at the lock
// or the name, so its windows repaint and its timers run. The window
// is modal while it shows: nothing else starts in the middle of the print (another press of
// the panel's button, an edit of the label). Stop ends the wait at once and with it the print,
// before any of its labels went out.
//
// The same window tells of the wait at a print's end for a network printer to end the job
// (TPrinterPort::SetEndWaitNotice), once it lasted half a second: it names the port, and its
// Stop ends the wait (the printer's stack has the job, so its labels count as printed) and the
// print with it. So it tells of a wait as long for the CUPS server of a spooler port (the queue
// asked for before the print, the job's creation, writes and end): it names the queue and the
// server, and its Stop ends the wait, the job cancelled, nothing of it printed.
//
// The label's stop request and wait notice it found are kept, asked and told as well, and
// given back when it goes.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "document/print_run/shared_file_lock.h"

class QWidget;
class TThermalLabel;
class TLockWaitNoticeForm;

class TPrintLockWait {
 public:
  // owner: the window the notice belongs to (the active window when it shows, else this one).
  TPrintLockWait(QWidget* owner, TThermalLabel& label);
  ~TPrintLockWait();
  TPrintLockWait(const TPrintLockWait&) = delete;
  TPrintLockWait& operator=(const TPrintLockWait&) = delete;

  // The user stopped a wait: the print ended because they asked for it, not for a fault.
  bool Stopped() const { return FStopped; }

  // What a wait waits for: another station's lock of the file, or the file missing from its name.
  enum TWaitsFor { LockHeld, NameMissing, PrinterEnd, ServerAnswer };

 private:
  void Begin(const QString& file, const QString& holder);
  void BeginNameWait(const QString& file);
  void BeginPrinterEndWait(const QString& port);
  void BeginServerWait(const QString& queue, const QString& server);
  void Show(TWaitsFor waitsFor, const QString& file, const QString& holder);
  void End();
  bool StopRequested();

  QPointer<QWidget> FOwner;
  TThermalLabel& FLabel;
  std::function<bool()> FKeptStopRequest;
  TSharedFileLockWaitNotice FKeptNotice;
  std::unique_ptr<TLockWaitNoticeForm> FForm;  // while a wait lasts
  bool FStopped = false;
};
