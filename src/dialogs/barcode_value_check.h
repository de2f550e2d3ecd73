#pragma once
// The value test the barcode dialog runs before it closes with OK, and again on a computed
// value definition: a pure function of the kind, the value and the printer family.
//
// A full-length EAN-13, EAN-8 or UPC-A value carries its check digit as typed; the barcode
// would replace a wrong one silently, turning a mistyped digit into another article's valid
// code, so a wrong one is refused with the right digit named.

#include <QString>

#include "barcodes/linear/barcode_kinds.h"
#include "printers/printer_family.h"

struct TBarcodeValueCheck {
  QString Key;         // the language key of the fault; empty when the value passes
  QString CheckDigit;  // for "strWrongCheckDigit": the digit the value needs
  bool Passed() const { return Key.isEmpty(); }
  bool WrongCheckDigit() const { return !CheckDigit.isEmpty(); }
};

// The tests stop at the first that fails:
//   2 of 5: digits only, then an even count; Code 128: character codes below 128;
//   EAN-13: 12 or 13 characters (also 11 on TEC printers), digits only, a right check digit;
//   EAN-8: 7 or 8, digits, check digit; UPC-A: 11 or 12, digits, check digit;
//   EAN-13 variable measure and ITF-14: digits only. Other kinds pass.
TBarcodeValueCheck CheckBarCodeValue(TBarcodes kind, const QString& value, TPrinterFamily family);

// The message a failed check shows (the right check digit filled in).
QString BarcodeValueMessage(const TBarcodeValueCheck& check);
