// Built-ins: variables and blocks, mathematics, statistics, choice, conversions, check
// digits, Base64 and the two number pictures.
#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <random>

#include "base/check_digits.h"
#include "base/delphi_rtl.h"
#include "document/formula/builtin_support.h"
#include "document/formula/number_format.h"

namespace FormulaBuiltin {
using FormulaRuntime::CheckFloat;

int64_t ArgInt64(TFormulaCalc& c, int n, int k) { return FormulaRuntime::TruncInt64(ArgN(c, n, k)); }

// Clamps before narrowing, so an integer outside the int range ends at its limit instead of
// wrapping: 5000000000 becomes 2147483647.
int ArgInt(TFormulaCalc& c, int n, int k) { return int(std::clamp<int64_t>(ArgInt64(c, n, k), INT32_MIN, INT32_MAX)); }

// ---- variables and blocks

FORMULA_ROUTINE(fSet) {
  const QString name = ArgS(c, 2, 0);
  const TCalcItem value = Arg(c, 2, 1);
  c.Parent().SetVar(name, value);
  // The stored value is also the result, so an assignment can stand inside a larger expression.
  r = value;
}

FORMULA_ROUTINE(fVal) { r = c.Parent().GetVar(ArgS(c, 1, 0)); }

FORMULA_ROUTINE(fDefine) {
  const TCalcItem value = Arg(c, 2, 1);
  c.Parent().AddVar(ArgS(c, 2, 0), value);
  r = value;
}

FORMULA_ROUTINE(fBlock) {
  if (VarCount(c) > 0) {
    r = c.Item(1);
  } else {
    SetN(r, 0);
  }
}

FORMULA_ROUTINE(fDefines) {
  const int n = VarCount(c);
  // The items are numbered from 1 to n. Each name starts as the number 0, and the result is how
  // many were declared.
  for (int i = 1; i <= n; ++i) c.Parent().AddVar(c.ItemS(i), TCalcItem::Number(0));
  SetN(r, n);
}

FORMULA_ROUTINE(fInc) { SetN(r, c.Parent().IncVar(ArgS(c, 1, 0))); }
FORMULA_ROUTINE(fDec) { SetN(r, c.Parent().DecVar(ArgS(c, 1, 0))); }

// ---- mathematics

namespace {
// Takes the one argument from the top and hands it to CheckFloat beside the result, so the check
// can weigh an odd result against its input. The lambdas below capture nothing and therefore
// convert to the plain function pointer f.
void Math1(TFormulaCalc& c, TCalcItem& r, double (*f)(double)) {
  const double x = c.TopN();
  SetN(r, CheckFloat(f(x), x));
}

// One generator serves the whole process. Its fixed seed makes fRnd repeat the same sequence in
// every run until fRandomize reseeds it from the clock.
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(0);
  return generator;
}
}  // namespace

FORMULA_ROUTINE(fSin) {
  Math1(c, r, [](double x) { return std::sin(x); });
}
FORMULA_ROUTINE(fCos) {
  Math1(c, r, [](double x) { return std::cos(x); });
}
FORMULA_ROUTINE(fTan) {
  Math1(c, r, [](double x) { return std::tan(x); });
}
FORMULA_ROUTINE(fLog) {
  const double x = c.TopN();
  // std::log returns minus infinity for zero rather than raising an error, so zero is turned away
  // first. A negative x gives NaN, which is left to CheckFloat; fLg works the same way.
  if (x == 0) throw FormulaException(QStringLiteral("Invalid floating point operation"));
  SetN(r, CheckFloat(std::log(x), x));
}
FORMULA_ROUTINE(fLg) {
  const double x = c.TopN();
  if (x == 0) throw FormulaException(QStringLiteral("Invalid floating point operation"));
  SetN(r, CheckFloat(std::log10(x), x));
}
FORMULA_ROUTINE(fExp) {
  Math1(c, r, [](double x) { return std::exp(x); });
}
FORMULA_ROUTINE(fSqrt) {
  Math1(c, r, [](double x) { return std::sqrt(x); });
}
FORMULA_ROUTINE(fInt) { SetN(r, double(FormulaRuntime::TruncInt64(c.TopN()))); }
FORMULA_ROUTINE(fFrac) {
  const double x = c.TopN();
  // The fraction keeps the sign of x: -2.75 gives -0.75.
  SetN(r, x - std::trunc(x));
}
FORMULA_ROUTINE(fAbs) { SetN(r, std::fabs(c.TopN())); }
FORMULA_ROUTINE(fAtan) {
  Math1(c, r, [](double x) { return std::atan(x); });
}
FORMULA_ROUTINE(fAsin) {
  Math1(c, r, [](double x) { return std::asin(x); });
}
FORMULA_ROUTINE(fAcos) {
  Math1(c, r, [](double x) { return std::acos(x); });
}
FORMULA_ROUTINE(fAsinh) {
  Math1(c, r, [](double x) { return std::asinh(x); });
}
FORMULA_ROUTINE(fAcosh) {
  Math1(c, r, [](double x) { return std::acosh(x); });
}
FORMULA_ROUTINE(fAtanh) {
  Math1(c, r, [](double x) { return std::atanh(x); });
}
FORMULA_ROUTINE(fCosh) {
  Math1(c, r, [](double x) { return std::cosh(x); });
}
FORMULA_ROUTINE(fSinh) {
  Math1(c, r, [](double x) { return std::sinh(x); });
}
FORMULA_ROUTINE(fTanh) {
  Math1(c, r, [](double x) { return std::tanh(x); });
}
FORMULA_ROUTINE(fSign) {
  const double x = c.TopN();
  // NaN fails both comparisons and yields 0.
  SetN(r, x > 0 ? 1 : (x < 0 ? -1 : 0));
}
FORMULA_ROUTINE(fRnd) { SetN(r, std::uniform_real_distribution<double>(0.0, 1.0)(Generator())); }
FORMULA_ROUTINE(fRandomize) {
  Generator().seed(uint64_t(QDateTime::currentMSecsSinceEpoch()));
  SetN(r, 0);
}

// ---- statistics

namespace {
struct TStats {
  int n = 0;
  double sum = 0, squares = 0, max = 0, min = 0;
};

// Gathers in one pass what the statistics routines need. StartGetVars has to come before the
// GetNextVar loop because the walk is held by the parent formula, not here. With no values the
// whole struct stays 0, which fSum and fSumOfSquares return as it is, while the other routines go
// through CollectSome and throw.
TStats Collect(TFormulaCalc& c) {
  TStats s;
  TArtFormula& f = c.Parent();
  f.StartGetVars(VarCount(c));
  TCalcItem item;
  while (f.GetNextVar(item, true)) {
    const double v = f.ToNumber(item);
    // The first value seeds max and min; starting from 0 would give a maximum of 0 for -5 and -2
    // instead of -2.
    if (s.n == 0 || v > s.max) s.max = v;
    if (s.n == 0 || v < s.min) s.min = v;
    s.sum += v;
    s.squares += v * v;
    ++s.n;
  }
  return s;
}

TStats CollectSome(TFormulaCalc& c) {
  TStats s = Collect(c);
  // A call without values has nothing to compute from.
  if (s.n == 0) throw FormulaException(QStringLiteral("Not enough parameters"));
  return s;
}

double Divide(double a, double b) {
  // Floating point division by zero yields infinity or NaN without an exception, so the zero
  // divisor is caught beforehand, with a separate message for 0/0.
  if (b == 0) {
    throw FormulaException(a == 0 ? QStringLiteral("Invalid floating point operation")
                                  : QStringLiteral("Floating point division by zero"));
  }
  return CheckFloat(a / b, a, b);
}

// n*Q - S*S, which rounding can push a hair below zero for equal values.
double Spread(const TStats& s) { return qMax(0.0, CheckFloat(s.n * s.squares - s.sum * s.sum, s.squares, s.sum)); }
}  // namespace

FORMULA_ROUTINE(fMax) { SetN(r, CollectSome(c).max); }
FORMULA_ROUTINE(fMin) { SetN(r, CollectSome(c).min); }
FORMULA_ROUTINE(fAvg) {
  const TStats s = CollectSome(c);
  SetN(r, Divide(s.sum, s.n));
}
FORMULA_ROUTINE(fSum) { SetN(r, Collect(c).sum); }
FORMULA_ROUTINE(fSumOfSquares) { SetN(r, Collect(c).squares); }
FORMULA_ROUTINE(fVariance) {
  const TStats s = CollectSome(c);
  // For 2, 4 and 6 the sum is 12 and the squares add up to 56, so Spread is 3*56 - 12*12 = 24 and
  // the result 24 / (3*2) = 4. A single value makes this 0/0 and throws. The cast to double keeps
  // the product of counts from overflowing int.
  SetN(r, Divide(Spread(s), double(s.n) * (s.n - 1)));
}
FORMULA_ROUTINE(fVariancep) {
  const TStats s = CollectSome(c);
  // Divides by n*n instead of n*(n-1): 2, 4 and 6 give 24/9, and a single value gives 0.
  SetN(r, Divide(Spread(s), double(s.n) * s.n));
}
FORMULA_ROUTINE(fStddev) {
  const TStats s = CollectSome(c);
  SetN(r, std::sqrt(Divide(Spread(s), double(s.n) * (s.n - 1))));
}
FORMULA_ROUTINE(fStddevp) {
  const TStats s = CollectSome(c);
  // Taking the root first and dividing by n equals the root of Spread/(n*n), the fVariancep
  // result.
  SetN(r, Divide(std::sqrt(Spread(s)), s.n));
}

FORMULA_ROUTINE(fConcat) {
  TArtFormula& f = c.Parent();
  f.StartGetVars(VarCount(c));
  QStringList parts;
  qsizetype total = 0;
  TCalcItem item;
  while (f.GetNextVar(item, false)) {
    // Prepending reverses the order in which GetNextVar delivers, so the value delivered last
    // opens the text. The length is checked while collecting, before join builds the full string.
    parts.prepend(f.ToText(item));
    total += parts.front().size();
    FormulaRuntime::CheckTextLength(total);
  }
  SetS(r, parts.join(QString()));
}

FORMULA_ROUTINE(fCount) {
  TArtFormula& f = c.Parent();
  f.StartGetVars(VarCount(c));
  int n = 0;
  TCalcItem item;
  // A number counts whatever its value, 0 included; other items count only if their text is not
  // empty.
  while (f.GetNextVar(item, false))
    if (item.typ == fdtNumber || !f.ToText(item).isEmpty()) ++n;
  SetN(r, n);
}

// ---- choice and tests

FORMULA_ROUTINE(fIff) {
  const double cond = ArgN(c, 3, 0);
  // NaN compares unequal to 0 anyway; the explicit test spells out that it chooses the second
  // argument.
  r = (cond != 0 || std::isnan(cond)) ? Arg(c, 3, 1) : Arg(c, 3, 2);
}

FORMULA_ROUTINE(fIsNumber) {
  bool ok = false;
  try {
    double v = 0;
    // An exception during the conversion is taken as "not a number", so the test itself does not
    // fail.
    ok = c.Parent().TryToNumber(c.Item(0), v);
  } catch (...) {
    ok = false;
  }
  SetB(r, ok);
}

// ---- check digits

namespace {
QString Code39CheckChar(const QString& text) {
  static const QString chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
  int sum = 0;
  for (QChar ch : text) {
    const qsizetype v = chars.indexOf(ch);
    // A character's value is its place in the list, and one that is not listed, such as a
    // lower-case letter, adds 0. CODE39 sums to 12+24+13+14+3+9 = 75, and 75 % 43 = 32 selects W.
    sum += v < 0 ? 0 : int(v);
  }
  const int value = sum % 43;
  return value == 38 ? QStringLiteral(" ") : QString(chars[value]);
}
}  // namespace

FORMULA_ROUTINE(fEan13Checksum) {
  const QString text = c.TopS();
  // An empty text is answered here and never reaches CalcEANCheckDigit.
  SetS(r, text.isEmpty() ? QStringLiteral("0") : CalcEANCheckDigit(text));
}
FORMULA_ROUTINE(fEan13VarChecksum) { SetS(r, CalcPriceCheckDigit(c.TopS())); }
FORMULA_ROUTINE(fModulo43) { SetS(r, Code39CheckChar(c.TopS())); }

// ---- conversions

FORMULA_ROUTINE(fIntToHex) {
  int64_t value = 0, digits = 0;
  try {
    value = Delphi::Round(ArgN(c, 2, 0));
    digits = Delphi::Round(ArgN(c, 2, 1));
  } catch (const FormulaException&) {
    throw;
  } catch (const EMyException&) {
    throw FormulaException(QStringLiteral("Invalid floating point operation"));
  }
  // The unsigned cast shows negatives in two's complement, so -1 gives sixteen F. The width only
  // pads and never cuts: 255 with width 4 gives 00FF, with width 1 FF.
  QString hex = QString::number(quint64(value), 16).toUpper();
  const int width = int(std::clamp<int64_t>(digits, 0, 64));
  if (hex.size() < width) hex = hex.rightJustified(width, u'0');
  SetS(r, hex);
}

FORMULA_ROUTINE(fHexToInt) {
  const QString text = c.TopS().trimmed();
  QString digits = text;
  if (digits.startsWith(u'$'))
    digits.remove(0, 1);
  else if (digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
    digits.remove(0, 2);
  // Eight digits are the most that 32 bits hold. Together with the digit test below this means
  // toUInt cannot fail, so its status is not asked for.
  bool ok = !digits.isEmpty() && digits.size() <= 8;
  for (QChar ch : digits)
    ok = ok && ((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F'));
  if (!ok) throw FormulaException(QStringLiteral("'$%1' is not a valid integer value").arg(text));
  // The bits are read as a signed 32-bit number: FFFFFFFF gives -1 and 7FFFFFFF gives 2147483647.
  SetN(r, double(int32_t(digits.toUInt(nullptr, 16))));
}

FORMULA_ROUTINE(fEncodeBase64) {
  QString out;
  try {
    const QByteArray b64 = c.TopS().toUtf8().toBase64();
    // Breaks the output into lines of 76 characters with CRLF between them and none at the end: 60
    // bytes encode to 80 characters, a line of 76 and one of 4.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
      if (i > 0) out += QStringLiteral("\r\n");
      out += QString::fromLatin1(b64.mid(i, 76));
    }
  } catch (...) {
    out.clear();
  }
  SetS(r, out);
}

FORMULA_ROUTINE(fDecodeBase64) {
  QString out;
  try {
    QByteArray text = c.TopS().toLatin1();
    // The strict decoding below rejects line breaks, so those written by fEncodeBase64 must go
    // first. Other foreign characters, spaces included, make decoding fail, and the result is then
    // an empty text.
    text.replace("\r", "").replace("\n", "");
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded) out = QString::fromUtf8(*decoded);
  } catch (...) {
    out.clear();
  }
  SetS(r, out);
}

// ---- number pictures

FORMULA_ROUTINE(fFormat) { SetS(r, FormatFloatPicture(ArgS(c, 2, 0), ArgN(c, 2, 1), c.Parent().Settings())); }

FORMULA_ROUTINE(fFormatF) { SetS(r, FormatPrintf(ArgS(c, 2, 0), ArgN(c, 2, 1), c.Parent().Settings())); }

}  // namespace FormulaBuiltin
