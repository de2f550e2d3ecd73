#pragma once
// The lock of a file that several workstations read, advance and write back (the counters
// file, a program INI that keeps counters, a label file that keeps them): a lock file beside
// it ("name.lock"), held from reading the file to writing it back, so no two runs take the
// same number.
//
// The lock is the kernel's (an open-file-description record lock on the lock file, which
// NFS carries between hosts): it ends with the process that holds it, however that process
// ends, so a lock file left behind by a killed program, empty or not, is taken over at once.
// The file names its holder (process, host, program) only so that a wait that runs out can
// say who held it. Waiting runs take turns: a run that wants the lock again while others wait
// lets one of them have it first.

#include <QString>
#include <memory>

struct TSharedFileLockTexts {
  QString Locked;   // another run held the lock for the whole wait
  QString NotMade;  // no lock file can be made beside the file
};

class TSharedFileLock {
 public:
  ~TSharedFileLock();
  TSharedFileLock(const TSharedFileLock&) = delete;
  TSharedFileLock& operator=(const TSharedFileLock&) = delete;
  const QString& File() const { return FFile; }

 private:
  friend std::unique_ptr<TSharedFileLock> LockSharedFile(const QString&, const TSharedFileLockTexts&, int);
  TSharedFileLock(QString file, QString lockName, int fd);
  QString FFile;
  QString FLockName;
  int FFd;
};

// Locks file against other runs. Throws EMyException (the text, then the file, then who holds
// it) when another run holds the lock for longer than waitMs, or (NotMade, then the lock
// file's name and the reason) when no lock file can be made there (a full disk, a folder
// without write access): without the lock a number could be printed twice.
std::unique_ptr<TSharedFileLock> LockSharedFile(const QString& file, const TSharedFileLockTexts& texts,
                                                int waitMs = 120000);

// True while a TSharedFileLock of this process holds file's lock: a print that took it calls
// code that would lock it again, and waiting for our own lock would never end.
bool SharedFileLockedHere(const QString& file);
