#pragma once
// Global counters: values shared by name between labels and workstations. With
// "numbering.ini" beside the program they live in "GlobalCounters.val" of its RemotePath
// folder (name=value lines), a file several workstations share; without it in
// [GlobalCounters] of the label's INI.
//
// A run that prints a global counter holds the shared file's lock (a lock file beside it)
// from taking the counter's value to writing the advanced one back, so two workstations
// never print the same number; the file is replaced through a temporary file, so a reader
// never sees half of it.

#include <QString>
#include <memory>

class QLockFile;
class TThermalLabel;

// True when the label has a global counter whose value is kept after printing.
bool HasSavedGlobalCounter(const TThermalLabel& label);

// Locks "GlobalCounters.val" against other runs; null when numbering.ini does not exist
// (the counters then live in the INI of this program). Throws EMyException when another run
// holds the lock for longer than waitMs, or when no lock file can be made there.
std::unique_ptr<QLockFile> LockGlobalCounters(int waitMs = 120000);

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
