#pragma once
// VLOPORTNAME as a calling script writes it. A bare name (no folder in it) is what a script
// writes for a print queue; when no queue of that name exists, taking it for a file would
// print into a file of that name in whatever folder the script ran from and report success.
// Such a name is refused; a file is named as a path ("./job.prn", "/tmp/job.prn").

#include "printers/ports/port_name.h"
#include "printers/printer_models.h"

#include <QString>

// Why the port override cannot be used for a label on this printer model; empty when it can
// (or when none is set). The system printer takes the variable as its target (PDF, a queue),
// never as a file, so its names are not looked at here. queueExists defaults to asking CUPS.
QString PortOverrideRefusal(const QString& overridden, TPrinters model, const TQueueExists& queueExists = {});
