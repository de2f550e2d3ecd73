#pragma once
// The bytes that set a printer's clock to a given moment, by printer family: the Citizen
// (DPL) clock command and the ZPL II "^ST" format. Other families have no clock command
// here and get no bytes.

#include <QByteArray>
#include <QDateTime>

#include "printers/printer_family.h"

// stx is the Citizen printer's start-of-text character (2, or "~" for AS/400 hosts).
QByteArray PrinterClockCommand(TPrinterFamily family, const QDateTime& moment, char stx = 2);

class TThermalPrinter;

// Sets the printer's clock to the moment through its port: opens the port, sends the clock
// command of the printer model's family (nothing for the families without one) and closes the
// port in every case. A port that cannot be opened or written raises EMyException.
void SendPrinterClock(TThermalPrinter& printer, const QDateTime& moment);
