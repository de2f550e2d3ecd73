#pragma once
// The lock of a file that several workstations read, advance and write back (the counters
// file, a program INI that keeps counters, a label file that keeps them), held only while the
// file is read and written back, so no two runs take the same number.
//
// One file has one lock, whatever path reaches it. A lock is two, taken in this order:
// - a lock file beside the file's real path ("name.lock"; symbolic links and ".." resolved),
//   named within the file system's 255 bytes (a long name is shortened and completed by a hash
//   of the whole name, the same on every station). It holds for every run that reaches the file
//   by that real path, also while a whole-file write puts a new file in the old one's place;
// - the file itself (its device and inode), which every name of it reaches: hard links in other
//   folders (as `cp -al`, `ln` or a syncing tool leave them) each have a lock file of their own,
//   and a file with several names is written in place, so it stays the one file they lock. A run
//   that took it checks that its name still leads to the file it locked, and tries again when a
//   new file was put there meanwhile. A file not made yet has the lock file alone.
//
// Both are the kernel's (open-file-description record locks, which NFS carries between hosts):
// they end with the process that holds them, however that process ends, so a lock file left
// behind by a killed program, empty or not, is taken over at once. The lock file names its
// holder (process, host, program) only so that a wait that runs out can say who held it (a
// holder through another name of the file is not found, and not named). Waiting runs take
// turns at both: a run that wants the lock again while others wait lets one of them have it
// first.
//
// Only a lock file is ever written: the name is opened without following a link, and what
// stands there is written only when it is a plain file with no other name. A link, a folder,
// a device or a file with other names in its place is removed (the name only: a link's target
// stays as it is) and a lock file made anew, or refused with a message naming it. A new lock
// file gets the group and the write permission of the file it guards, so every station that
// may write that file may take its lock; a lock file left by another user that this one may
// not open is removed and made anew where the folder allows it, once nobody holds it.

#include <QString>
#include <functional>
#include <memory>

struct stat;

struct TSharedFileLockTexts {
  QString Locked;   // another run held the lock for the whole wait
  QString NotMade;  // no lock file can be made beside the file
  // Said on a line after NotMade's reason when not empty: what became of the run and how to go on.
  QString NotMadeNext;
};

// Tells a user that a run waits for a lock another run holds (a print that waits for another
// station's): Begins when the lock is first found held, with the file and its holder as the
// lock file names it ("held by process 12 on host"; empty when it names none); Ends when the
// wait is over, however it ended. The wait's stop request is asked all the while, and is where
// a user interface serves its events. The same notice tells of a print's other wait for a file
// that keeps its counters: NameAwaited begins it when the file is missing from its name this
// moment (an editor's save that renames the old file away and writes the new one) and the
// print looks for it again; Ends ends it. It tells too of a print's wait at its end for a
// network printer to end the job (TPrinterPort::SetEndWaitNotice): PrinterEndAwaited begins it
// with the port once that wait lasts TPrinterPort::EndWaitNoticeMs; Ends ends it. And of a wait
// as long for the CUPS server of a spooler port (the queue asked for, the job's requests):
// ServerAwaited begins it with the queue and the server; Ends ends it.
struct TSharedFileLockWaitNotice {
  std::function<void(const QString& file, const QString& holder)> Begins;
  std::function<void(const QString& file)> NameAwaited;
  std::function<void(const QString& port)> PrinterEndAwaited;
  std::function<void(const QString& queue, const QString& server)> ServerAwaited;
  std::function<void()> Ends;
};

class TSharedFileLock {
 public:
  ~TSharedFileLock();
  TSharedFileLock(const TSharedFileLock&) = delete;
  TSharedFileLock& operator=(const TSharedFileLock&) = delete;
  const QString& File() const { return FFile; }

 private:
  friend std::unique_ptr<TSharedFileLock> LockSharedFile(const QString&, const TSharedFileLockTexts&, int,
                                                         const std::function<bool()>&,
                                                         const TSharedFileLockWaitNotice&);
  TSharedFileLock(QString file, QString key, QString lockName, int fd, int fileFd);
  friend bool SharedFileLockedHere(const QString&);
  // This is the lock of the file with the real path key, or of the file with this status
  // (null when there is none).
  bool Guards(const QString& key, const struct stat* file) const;
  QString FFile;
  QString FKey;  // the file's real path
  QString FLockName;
  int FFd;      // the lock file
  int FFileFd;  // the file itself; -1 when no plain file stood there
};

// Locks file against other runs. Throws EMyException (the text, then the file, then who holds
// it, when its lock file names it) when another run holds the lock for longer than waitMs;
// (NotMade, then the lock file's name and the reason) when no lock file can be made there (a
// full disk, a folder without write access, something that is no lock file in its place and
// cannot be removed), or the file's own name when the system refuses to lock the file: without
// the lock a number could be printed twice; and ("strParPrintStopped") as soon as
// stopRequested, asked at every look at a lock another run holds, says the print was stopped.
// notice is told when such a wait begins and ends.
std::unique_ptr<TSharedFileLock> LockSharedFile(const QString& file, const TSharedFileLockTexts& texts,
                                                int waitMs = 120000, const std::function<bool()>& stopRequested = {},
                                                const TSharedFileLockWaitNotice& notice = {});

// The name of file's lock file: beside the file's real path, at most 255 bytes long.
QString SharedFileLockName(const QString& file);

// True while a TSharedFileLock of this process holds file's lock (reached by any path, hard
// links included): a print that took it calls code that would lock it again, and waiting for
// our own lock would never end.
bool SharedFileLockedHere(const QString& file);
