#pragma once
// The two number picture languages of the formulas: FORMAT (the classic FormatFloat
// picture with "0", "#", ".", ",", "E+0" and ";" sections) and FORMATF (the classic
// Format with one floating argument: %e %f %g %n %m). Halves round away from zero on the
// number's 15 significant decimal digits, as those routines did.

#include <QString>

#include "document/formula/art_formula.h"

QString FormatFloatPicture(const QString& picture, double value, const TFormulaSettings& settings);
// Throws FormulaException for a conversion that takes no floating argument.
QString FormatPrintf(const QString& format, double value, const TFormulaSettings& settings);

// The decimal digits of |value| rounded to 15 significant digits: digits without leading
// zeros ("" for zero) and the power of ten of the first digit.
struct TDecimalDigits {
  QString digits;
  int exponent = 0;  // value = 0.d1d2d3... * 10^(exponent+1)
  bool negative = false;
};
TDecimalDigits DecimalDigits(double value, int significant = 15);
// Rounds half away from zero, keeping `decimals` digits after the decimal point.
TDecimalDigits RoundDecimals(TDecimalDigits d, int decimals);
// Rounds half away from zero to `significant` digits.
TDecimalDigits RoundSignificant(TDecimalDigits d, int significant);
