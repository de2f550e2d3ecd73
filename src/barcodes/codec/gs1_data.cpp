/*
 * Writes the GS1 entries of an identifier table as one text, either in a stored form that keeps
 * flags, places and links, or as the data of a barcode. For barcode data the values are first
 * completed in a copy by PadAIValues, then written by place, with "&G" after variable-length ones
 * where the mode asks for it. Measures and the 390 and 391 entries keep their number of decimals
 * as the first character of the value, and the writers move it to the end of the identifier. The
 * remaining functions check dates, compute check digits, format decimal values and size the
 * symbol.
 */
#include "barcodes/codec/gs1_data.h"

#include <algorithm>

#include "base/char_classes.h"
#include "base/check_digits.h"
#include "base/my_exception.h"
#include "barcodes/code128/code128_subsets.h"

namespace {

bool IsMeasure(int iz) { return iz >= iz310 && iz <= iz369; }

// Identifiers whose fourth digit is the first character of the value.
bool HasDecimalsDigit(int iz) { return IsMeasure(iz) || iz == iz390 || iz == iz391; }

// The order in which entries are written: the enumeration's, except that 37 follows 390 and
// 391.
const std::array<int, AICount>& GroupOrder() {
  // Built once, on first use. The order also decides which of two entries with the same place is
  // written first.
  static const std::array<int, AICount> order = [] {
    std::array<int, AICount> o{};
    int k = 0;
    for (int iz = iz00; iz <= iz369; ++iz) o[k++] = iz;
    o[k++] = iz390;
    o[k++] = iz391;
    o[k++] = iz37;
    for (int iz = iz400; iz < AICount; ++iz) o[k++] = iz;
    return o;
  }();
  return order;
}

// Delphi's "%.Nd": at least N digits, the sign in front of them.
QString ZeroPadded(int value, int digits) {
  // Widened to 64 bits before qAbs, since the smallest int has no positive counterpart. The sign
  // is not counted in the digits: -5 with 4 digits gives "-0005".
  const QString body = QString::number(qAbs(qint64(value))).rightJustified(digits, u'0');
  return value < 0 ? QStringLiteral("-") + body : body;
}

// True for an empty text as well, so callers that need digits must check the length themselves.
bool AllDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return IsDigit(c); });
}

// A stored value "2001250" puts its "2" behind the identifier inside the brackets and "001250" at
// the end. Link texts are preceded by their length because nothing closes them; the entry's own
// value has no length and therefore must come last.
QString StoredEntry(int iz, const TIZRecord& e) {
  QString ai = AIList().value(iz);
  QString value = e.Value;
  if (HasDecimalsDigit(iz)) {
    ai += value.left(1);
    value = value.mid(1);
  }
  QString out = QStringLiteral("(") + ai + QStringLiteral(")") + (e.Enabled ? u'1' : u'0');
  out += ZeroPadded(e.Index, 4) + ZeroPadded(IZLinkCount, 3);
  for (const TLinkedWith& link : e.LinkedWith)
    out += QString::number(int(link.Kind)) + ZeroPadded(int(link.Value.size()), 3) + link.Value;
  return out + value;
}

}  // namespace

bool IsGS1DateIdentifier(int iz) { return iz == iz11 || iz == iz12 || iz == iz13 || iz == iz15 || iz == iz17; }

// The day has no lower limit, so "00" passes as a day. The year is judged by its two digits alone:
// "240229" passes, "230229" fails because 23 % 4 is not 0 and February then ends at 28.
bool IsGS1Date(const QString& value) {
  if (value.size() != 6 || !AllDigits(value)) return false;
  const int year = value.left(2).toInt();
  const int month = value.mid(2, 2).toInt();
  const int day = value.mid(4, 2).toInt();
  if (month < 1 || month > 12) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int last = month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
  return day <= last;
}

QString BuildEAN128Data(PATIZ table, int mode, int dataBarType) {
  ATIZ copy;
  std::copy(table, table + AICount, copy.begin());
  QString out;

  // Returns before the padding, so values are stored as entered, and disabled entries are kept
  // too.
  if (mode == edmStored) {
    for (int iz : GroupOrder()) {
      // Without a value there is no decimals digit to complete the identifier, so the entry is
      // left out.
      if (HasDecimalsDigit(iz) && copy[iz].Value.isEmpty()) continue;
      out += StoredEntry(iz, copy[iz]);
    }
    return out;
  }

  PadAIValues(copy);
  // Types other than 5 and 6 carry the 01 entry alone. Unless brackets are asked for, only its
  // first 13 digits are returned, which leaves out the check digit in position 14.
  if (dataBarType != 5 && dataBarType != 6) {
    const TIZRecord& gtin = copy[iz01];
    if (!gtin.Enabled || gtin.Value.isEmpty()) return {};
    return mode == edmBracketed ? QStringLiteral("(01)") + gtin.Value : gtin.Value.left(13);
  }

  const QString fnc1 = QStringLiteral("&G");
  // Only places 1 to 15 are written; an enabled entry with any other Index does not appear in the
  // barcode data.
  for (int place = 1; place <= 15; ++place) {
    for (int iz : GroupOrder()) {
      const TIZRecord& e = copy[iz];
      if (!e.Enabled || e.Value.isEmpty() || e.Index != place) continue;
      QString ai = AIList().value(iz);
      QString value = e.Value;
      if (HasDecimalsDigit(iz)) {
        ai += value.left(1);
        value = value.mid(1);
      }
      const bool separator = AIVariableLength()[size_t(iz)];
      switch (mode) {
        case edmRaw:
          out += ai + value + (separator ? fnc1 : QString());
          break;
        case edmBracketed:
          out += QStringLiteral("(") + ai + QStringLiteral(")") + value;
          break;
        case edmBracketedFNC1:
          out += QStringLiteral("(") + ai + QStringLiteral(")") + value + (separator ? fnc1 : QString());
          break;
        default:
          break;
      }
    }
  }
  // A separator is needed only between elements, so the one after the last is dropped; 2 is the
  // length of "&G".
  if (out.endsWith(fnc1)) out.chop(2);
  return out;
}

// Changes the table in place, so pass a copy when the entered values must survive. Disabled
// entries are left alone, and empty ones too except for the measures, which are filled with zeros.
void PadAIValues(ATIZ& table) {
  auto check = [&](int iz, int len) {
    TIZRecord& e = table[size_t(iz)];
    if (e.Enabled && !e.Value.isEmpty()) e.Value = AppendCheckDigit(e.Value, len);
  };
  check(iz00, 18);
  check(iz01, 14);
  check(iz02, 14);
  check(iz402, 17);
  for (int iz = iz410; iz <= iz415; ++iz) check(iz, 13);
  check(iz416, 13);
  check(iz8018, 18);
  check(iz8026, 18);

  TIZRecord& e20 = table[iz20];
  if (e20.Enabled && !e20.Value.isEmpty()) e20.Value = e20.Value.rightJustified(2, u'0');

  for (int iz = iz310; iz <= iz369; ++iz) {
    TIZRecord& e = table[size_t(iz)];
    if (!e.Enabled) continue;
    // An empty measure is written as zero: its decimals digit "0" and six zeros. (Six zeros
    // alone would lend one of them to the identifier and leave a five-digit value, which a
    // reader takes the next element's first digit to complete.)
    const QString decimals = e.Value.isEmpty() ? QStringLiteral("0") : e.Value.left(1);
    // "212" keeps "2" as its decimals digit and pads "12", giving "2000012".
    e.Value = decimals + e.Value.mid(1).rightJustified(6, u'0');
  }
}

// A text shorter than len is padded to len - 1 and gets its digit appended: "12" with len 13
// becomes "000000000012" plus the digit. A text of exactly len has its last character replaced by
// the computed digit, and a longer one comes back unchanged.
QString AppendCheckDigit(const QString& text, int len) {
  if (len < 1 || text.size() > len) return text;
  QString r = text.size() < len - 1 ? text.rightJustified(len - 1, u'0') : text;
  if (text.size() < len) return r + CalcEANCheckDigit(r);
  const QString digit = CalcEANCheckDigit(r.left(len - 1));
  if (digit.isEmpty()) return r;
  r.replace(len - 1, 1, digit);
  return r;
}

// "12,5" becomes "012.5", then "0012.5" with one decimal, and the result is "1000125": the
// decimals digit followed by the value without its point. The zero put in front gives ".5" a whole
// part.
QString FormatGS1DecimalValue(const QString& text) {
  QString t = text;
  t.replace(u',', u'.');
  const bool hasPoint = t.contains(u'.');
  if (hasPoint) t.prepend(u'0');
  const int room = 6 + (hasPoint ? 1 : 0);
  // Surplus decimals are cut, not rounded: "12.34567" is kept as "012.345" and gives "3012345".
  if (t.size() > room) t.truncate(room);
  if (t.endsWith(u'.')) t.chop(1);
  if (t.size() < 6) t = t.rightJustified(6, u'0');
  const qsizetype point = t.indexOf(u'.');
  const int decimals = point < 0 ? 0 : int(t.size() - point - 1);
  t.remove(u'.');
  return QString::number(decimals) + t.rightJustified(6, u'0');
}

// Drops the first two characters of name before the search; -1 when the rest is not in the list.
int IndexOfAI(const QString& name) { return int(AIList().indexOf(name.mid(2))); }

// Disabled entries count as well; 0 when no entry has a positive place.
int MaxAIOrder(PATIZ table) {
  int best = 0;
  for (int iz = 0; iz < AICount; ++iz) best = std::max(best, table[iz].Index);
  return best;
}

// Weights alternate 3, 1, 3 from the right: "1234" gives 12 + 3 + 6 + 1 = 22 and the digit 8. The
// outer % 10 turns a 10 into 0.
QString CalcMod10CheckDigit(const QString& text) {
  if (!AllDigits(text)) throw EMyException(QStringLiteral("'%1' is not a valid integer value").arg(text));
  int sum = 0, weight = 3;
  for (qsizetype i = text.size() - 1; i >= 0; --i, weight = 4 - weight) sum += (text.at(i).unicode() - u'0') * weight;
  return QString::number((10 - sum % 10) % 10);
}

int EAN128ModuleCount(PATIZ table) {
  QString marked;
  // Type 5 selects the full element string rather than the 01 entry alone. The leading FNC1 is
  // requested here because the raw data does not contain it. The 24 modules are the check
  // character (11) and the stop (13), which n leaves out.
  const int n = BuildCode128Subsets(BuildEAN128Data(table, edmRaw, 5), true, marked, false);
  return 11 * n + 24;
}
