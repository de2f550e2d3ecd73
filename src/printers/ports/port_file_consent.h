#pragma once
// A label file names its printer's port. When no defined printer uses that port, the label
// binding makes a temporary printer for it; if the name is a file path, opening that
// printer would create the file or truncate an existing one. A name read from a file must
// never do that unasked: the binding calls MayUsePortFromLabel first.

#include "app/printer_info.h"
#include "printers/ports/port_name.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

enum class TPortFileEffect {
  None,        // not a file port, or a device that is only written
  Creates,     // the file does not exist yet
  Overwrites,  // an existing file would be truncated
  Appends      // lines are added to the file (a weight file a label names); never a port's effect
};

// What opening the port would do to the file system.
TPortFileEffect PortFileEffect(const QString& portName, const TQueueExists& queueExists = {});

// True when a defined printer (not a temporary one) has this port: the same name, or a
// name for the same file.
bool PortUsedByDefinedPrinter(const QString& portName, const std::vector<std::unique_ptr<TPrinterInfo>>& printers);

// Asked with the file path and the effect; true allows it.
using TPortFileConsent = std::function<bool(const QString& path, TPortFileEffect effect)>;

// True when the port may be opened: it touches no file, a defined printer uses it, or the
// consent said yes. Without a consent function the answer for a file is no.
bool MayUsePortFromLabel(const QString& portName, const std::vector<std::unique_ptr<TPrinterInfo>>& printers,
                         const TPortFileConsent& consent, const TQueueExists& queueExists = {});

// A consent that asks the user through ShowMessageBox (Yes / No; No when nobody answers).
bool AskPortFileConsent(const QString& path, TPortFileEffect effect);
