#pragma once
// A label file missing a moment from its name: an editor that saves by renaming the old file
// away (label.xml to label.xml~) and writing a new one, a file moved away and back, a share
// that drops for a second, leaves the name without a file, and then with an empty one, for a
// while. A print looks for the file again for a few seconds before it fails, so a save in the
// middle of a station's run, or a script's, never ends it; and it never prints from memory.

#include "document/print_run/shared_file_lock.h"  // TSharedFileLockWaitNotice

#include <QString>
#include <chrono>
#include <functional>

// How long a print looks again for a label file missing from its name before it fails.
constexpr std::chrono::milliseconds LabelFileReturnWait{5000};

// The name holds a regular file with something in it.
bool LabelFileInPlace(const QString& name);

// Whether the label file comes back into its name before the deadline (looked for every few
// milliseconds). Throws EPrintStopped as soon as stopRequested says the print was stopped
// meanwhile. notice (NameAwaited, then Ends) is told while it waits.
bool LabelFileCameBack(const QString& name, std::chrono::steady_clock::time_point deadline,
                       const std::function<bool()>& stopRequested, const TSharedFileLockWaitNotice& notice = {});
