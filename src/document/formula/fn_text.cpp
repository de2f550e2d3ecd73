// Built-ins on texts.
#include "base/delphi_rtl.h"
#include "document/formula/ansi_text.h"
#include "document/formula/builtin_support.h"
#include "document/formula/csv_files.h"

namespace FormulaBuiltin {

// Supplies the character, cutting, searching and splitting functions on texts. Each routine takes
// its arguments from the evaluator, computes on QString values and stores one result in r, keeping
// no state between calls. Lengths and positions count UTF-16 units. CHR goes through the ANSI
// conversion, while CODE reads the Unicode value directly.
FORMULA_ROUTINE(fChr) {
  const int64_t n = FormulaRuntime::TruncInt64(c.TopN());
  // Only the low 8 bits count: 321 is 0x141, which leaves 0x41 and gives "A".
  SetS(r, FormulaText::AnsiToText(QByteArray(1, char(n & 0xFF))));
}

FORMULA_ROUTINE(fLength) { SetN(r, double(c.TopS().size())); }
FORMULA_ROUTINE(fTrim) { SetS(r, FormulaText::TrimBlanks(c.TopS())); }
FORMULA_ROUTINE(fTrimLeft) { SetS(r, FormulaText::TrimLeftBlanks(c.TopS())); }
FORMULA_ROUTINE(fTrimRight) { SetS(r, FormulaText::TrimRightBlanks(c.TopS())); }
FORMULA_ROUTINE(fUpperCase) { SetS(r, c.TopS().toUpper()); }
FORMULA_ROUTINE(fLowerCase) { SetS(r, c.TopS().toLower()); }

FORMULA_ROUTINE(fMidStr) { SetS(r, Delphi::Copy(ArgS(c, 3, 0), ArgInt(c, 3, 1), ArgInt(c, 3, 2))); }
FORMULA_ROUTINE(fLeftStr) { SetS(r, Delphi::Copy(ArgS(c, 2, 0), 1, ArgInt(c, 2, 1))); }
FORMULA_ROUTINE(fRightStr) {
  const QString s = ArgS(c, 2, 0);
  const int n = ArgInt(c, 2, 1);
  // Zero and less are handled first because QString::right gives the whole text for a negative
  // count.
  SetS(r, n <= 0 ? QString() : (n >= s.size() ? s : s.right(n)));
}

FORMULA_ROUTINE(fPos) {
  QString sub = ArgS(c, 2, 0), s = ArgS(c, 2, 1);
  if (!c.Parent().CaseSensitiveString) {
    sub = sub.toUpper();
    s = s.toUpper();
  }
  SetN(r, Delphi::Pos(sub, s));
}

FORMULA_ROUTINE(fCode) {
  const QString s = c.TopS();
  if (s.isEmpty()) throw FormulaException(QStringLiteral("CODE of an empty text"));
  SetN(r, s[0].unicode());
}

FORMULA_ROUTINE(fStringOfChar) {
  const QString s = ArgS(c, 2, 0);
  const int n = ArgInt(c, 2, 1);
  if (s.isEmpty()) throw FormulaException(QStringLiteral("STRINGOFCHAR of an empty text"));
  // Checked before the text is built, so an oversized count does not allocate it first.
  if (n > 0) FormulaRuntime::CheckTextLength(n);
  SetS(r, n <= 0 ? QString() : QString(n, s[0]));
}

FORMULA_ROUTINE(fCrlf) { SetS(r, QStringLiteral("\r\n")); }

namespace {
// The callers take element 0 of both texts, which needs them to be non-empty; further characters
// are ignored.
void CheckSplitArgs(const QString& delimiter, const QString& quote) {
  if (delimiter.isEmpty() || quote.isEmpty())
    throw FormulaException(QStringLiteral("The delimiter and the quote character must not be empty"));
}
}  // namespace

FORMULA_ROUTINE(fToken) {
  const QString delimiter = ArgS(c, 4, 0), quote = ArgS(c, 4, 1);
  const int n = ArgInt(c, 4, 2);
  const QString text = ArgS(c, 4, 3);
  CheckSplitArgs(delimiter, quote);
  if (n < 0) throw FormulaException(QStringLiteral("List index out of bounds (%1)").arg(n));
  const QStringList fields = SplitCsvFields(text, delimiter[0], quote[0]);
  // Fields count from 0. With 3 fields, 2 gives the last and 3 an empty text; NUMTOKEN tells that
  // apart from an empty field.
  SetS(r, n < fields.size() ? fields[n] : QString());
}

FORMULA_ROUTINE(fNumToken) {
  const QString delimiter = ArgS(c, 3, 0), quote = ArgS(c, 3, 1);
  const QString text = ArgS(c, 3, 2);
  CheckSplitArgs(delimiter, quote);
  SetN(r, double(SplitCsvFields(text, delimiter[0], quote[0]).size()));
}

FORMULA_ROUTINE(fStrReplace) {
  QString text = ArgS(c, 3, 0);
  const QString from = ArgS(c, 3, 1), to = ArgS(c, 3, 2);
  if (!from.isEmpty()) {
    const qsizetype hits = text.count(from);
    // The new length is worked out before replacing: "a,b,c" with "," turned into "--" gives 5 + 2
    // * (2 - 1) = 7. QString::count includes overlapping hits, so for a longer replacement this is
    // an upper bound.
    FormulaRuntime::CheckTextLength(text.size() + hits * (to.size() - from.size()));
    text.replace(from, to, Qt::CaseSensitive);
  }
  SetS(r, text);
}

}  // namespace FormulaBuiltin
