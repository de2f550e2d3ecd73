#pragma once
// The DPL letter of the memory module a picture is uploaded to, shared by the DPL drivers.

#include <QByteArray>

#include "printers/thermal_printer.h"

// "A" RAM, "B" the built-in flash, "E" a memory card, "C" (the printer's default module) else.
QByteArray DplModuleLetter(TPrinterMemoryType memoryType);
