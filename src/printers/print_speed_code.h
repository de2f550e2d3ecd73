#pragma once
// The print speed as a printer language writes it, and the length unit of the DPL drivers.

#include "base/shared_types.h"
#include "printers/printer_models.h"

#include <QString>

// The speed parameter of a model's speed command: letter codes for the older DPL models,
// inch texts for the TSPL models' slow speeds, hexadecimal letters for the TPCL models'
// 10, 12 and 14 ips, otherwise the speed's ordinal ("3" for 0 ips and unknown values).
QString PrintSpeedCode(TPrintSpeed speed, TPrinters model);

// Tenths of a millimetre as hundredths of an inch, halves to even.
int TenthMMToHundredthInch(int value);
