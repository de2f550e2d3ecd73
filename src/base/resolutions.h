#pragma once
// The printer resolution classes (TDPI) in dots per inch: the one table the label, the
// printers and the barcode objects read.
//
// dpi400 has two readings. A head of 16 dots per millimetre prints 406.4 dots per inch:
// printers report that (406 rounded), the label finds a defined printer by it and converts
// millimetres to dots with it while no printer is attached. Bar widths are carried from one
// class to another by the classes' nominal figures, in which dpi400 is 400. The other classes
// read the same either way (dpi200 is 203 in both).

#include "base/shared_types.h"

// Dots per inch a printer of the class reports: 203, 290, 300, 406, 600 (an unknown class
// reads as dpi200).
double DPIOfClass(TDPI dpi);

// The nominal dots per inch by which bar widths scale between classes: 203, 290, 300, 400,
// 600 (an unknown class reads as dpi200).
double NominalDPIOfClass(TDPI dpi);

// The class of a resolution as the nearest whole number: 200 or 203, 290, 300, 400 or 406,
// 600; fallback for any other.
TDPI DPIClassOfResolution(double dpi, TDPI fallback);
