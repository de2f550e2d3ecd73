#pragma once
// Counters kept in the label file itself: a label saved after each print keeps its counters'
// advanced values in its own file, which several processes (workstations, scripts) may print
// at the same time. Each print then takes the values from the file as it stands, under the
// label file's lock (shared_file_lock.h), and writes them back before the lock is let go.

#include <QString>
#include <memory>

class QLockFile;
class TThermalLabel;

// Every counter that keeps its value takes the text the label file on disk holds for the
// object of its name (another process may have printed and saved it since this document read
// it). Throws EMyException naming the file when it cannot be read as a label.
void TakeCountersFromLabelFile(TThermalLabel& label);

// Saves the label file with the values its counters will have after increment more labels,
// and keeps the values in memory as they were: a label that goes out has its number saved
// first, so a print after a failed save, or after a crash, never repeats it. False with the
// reason when the file could not be written (the old file whole).
bool SaveLabelCountersAhead(TThermalLabel& label, int increment, QString* error);

// The label file's lock, taken for a print whose counters the file keeps, with those counters
// then taken afresh from the file (TakeCountersFromLabelFile): every route that prints such a
// label (the command line, operator mode, the designer's save before printing) reads, advances
// and writes them under it. Null, with nothing taken, for a label without a file of its own
// (new, never saved) and when this process holds the lock already: the print that took it has
// read the counters, and waiting for our own lock would never end. Throws EMyException when
// another print holds the lock for too long or no lock file can be made.
std::unique_ptr<QLockFile> LockLabelFileCounters(TThermalLabel& label);
