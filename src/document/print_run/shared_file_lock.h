#pragma once
// The lock of a file that several workstations read, advance and write back (the counters
// file, a program INI that keeps counters, a label file that keeps them): a lock file beside
// it ("name.lock"), held from reading the file to writing it back, so no two runs take the
// same number.

#include <QString>
#include <memory>

class QLockFile;

struct TSharedFileLockTexts {
  QString Locked;   // another run held the lock for the whole wait
  QString NotMade;  // no lock file can be made beside the file
};

// Locks file against other runs. Throws EMyException (the text, then the file) when another
// run holds the lock for longer than waitMs, or when no lock file can be made there (a full
// disk, a folder without write access): without the lock a number could be printed twice.
// A lock older than 15 minutes, or one of a process of this machine that ended, is taken over.
std::unique_ptr<QLockFile> LockSharedFile(const QString& file, const TSharedFileLockTexts& texts,
                                          int waitMs = 120000);
