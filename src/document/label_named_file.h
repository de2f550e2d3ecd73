#pragma once
// A file a label names for the program to add lines to: its weight file, its own print log.
// A label may come from anywhere, so the name it carries is no more trusted than the rest of
// it: inside the label's own folder or the program's folders the file is written; anywhere
// else (an absolute path, "../", a file in the user's home) only after the label's port-file
// consent said yes, which nobody gives on an unattended print. Only a regular file, or one
// not there yet: a FIFO or a device would block the print or write where no file is.

#include <QString>

class TThermalLabel;

// Raises EMyException with refused + ": " + the file when the label may not add to it.
void CheckFileLabelAppendsTo(const TThermalLabel& label, const QString& fileName, const QString& refused);
