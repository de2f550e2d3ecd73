#pragma once
// The resolution a CUPS queue prints at: its default "printer-resolution" (from its driver
// or the printer itself). The system-printer driver draws at it, so a label printer's
// queue gets its own dots instead of pictures scaled by the spooler.

#include <QString>

// Dots per inch across; 0 when the server does not answer, knows no such queue or the queue
// names no resolution (a raw queue).
double CupsQueueResolution(const QString& queue);
