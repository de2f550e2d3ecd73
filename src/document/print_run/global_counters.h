#pragma once
// Global counters: values shared by name between labels and workstations. With
// "numbering.ini" beside the program they live in "GlobalCounters.val" of its RemotePath
// folder (name=value lines), a file several workstations share; without it in
// [GlobalCounters] of the label's INI.
//
// A run that prints a global counter holds the shared file's lock (a lock file beside it, see
// shared_file_lock.h) from taking the counter's value to writing the advanced one back, so
// two workstations never print the same number; the file is replaced through a temporary
// file, so a reader never sees half of it. The program INI is shared the same way when it
// keeps the counters: its lock is held and its [GlobalCounters] read afresh from the disk.

#include "document/print_run/shared_file_lock.h"

#include <QString>
#include <memory>

class TThermalLabel;

// True when the label has a global counter whose value is kept after printing.
bool HasSavedGlobalCounter(const TThermalLabel& label);

// Locks the file that keeps the label's global counters against other runs: "GlobalCounters.val"
// when numbering.ini exists, else the program INI, whose [GlobalCounters] is then read again
// from the disk (another process may have advanced them). Null when the counters live in an
// INI kept only in memory. Throws EMyException when another run holds the lock for longer
// than waitMs, when no lock file can be made there, or when the INI cannot be read.
std::unique_ptr<TSharedFileLock> LockGlobalCounters(TThermalLabel& label, int waitMs = 120000);

// Writes the current text of every global counter that keeps its value. False (the old file
// left whole, error naming the file and the reason) when the file cannot be read or written.
bool SaveGlobalCounters(TThermalLabel& label, QString* error = nullptr);

// Before increment labels go out: saves the values they will leave behind, so a number is
// never printed without being saved. Throws EMyException (nothing sent yet) when the save fails.
void SaveGlobalCountersAhead(TThermalLabel& label, int increment);

// The shared folder of numbering.ini (with its trailing delimiter) in remotePath, and
// whether a file can be created there; true with an empty path when numbering.ini does not
// exist.
bool CheckRemoteDirWriteability(QString& remotePath);
