#pragma once
// Counters kept in the label file itself: a label saved after each print keeps its counters'
// advanced values in its own file, which several processes (workstations, scripts) may print
// at the same time. Each print then takes the values from the file as it stands, under the
// label file's lock (shared_file_lock.h), and writes them back before the lock is let go.

#include <QString>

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
