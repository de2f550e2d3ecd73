/*
 * Writes a double as text, either by a picture of "0" and "#" placeholders or by a printf-like
 * format. Finite values first become decimal digits with a sign and an exponent, are rounded half
 * away from zero in that form, and are then laid out as text. The exponent is the power of ten of
 * the first digit, and empty digits stand for zero, so test the digits before using the exponent.
 * Separators and currency layout come from the settings passed in.
 */
#include "document/formula/number_format.h"

#include <cmath>
#include <cstdio>

#include "base/delphi_rtl.h"

namespace {

constexpr int kMaxWidth = 4096;  // widths and precisions beyond this are cut to it

// Keeps n digits of d (n may be <= 0), rounding half away from zero.
TDecimalDigits KeepDigits(TDecimalDigits d, int n) {
  // Too few digits are returned as they are, without zeros added; whoever lays them out pads them.
  if (n >= d.digits.size()) return d;
  // The place to keep lies more than one position before the first digit, so the value is less
  // than a tenth of that unit and becomes zero.
  if (n < 0) {
    d.digits.clear();
    return d;
  }
  // The first dropped digit alone decides. With n = 0 nothing is kept, yet a 5 still carries
  // below: 0.5 rounded to no decimals becomes 1.
  const bool up = d.digits[n] >= u'5';
  QString kept = d.digits.left(n);
  if (up) {
    int i = n - 1;
    while (i >= 0 && kept[i] == u'9') {
      kept[i] = u'0';
      --i;
    }
    if (i >= 0) {
      kept[i] = QChar(kept[i].unicode() + 1);
    } else {
      // The carry ran through every kept digit. For 9.96 to one decimal, "99" turns into "00",
      // then "100" with exponent 1, and without its trailing zeros "1", which is 10.
      kept.prepend(u'1');
      ++d.exponent;
    }
  }
  while (!kept.isEmpty() && kept.endsWith(u'0')) kept.chop(1);
  d.digits = kept;
  if (d.digits.isEmpty()) d.exponent = 0;
  return d;
}

QString GroupThousands(const QString& intDigits, QChar sep) {
  QString out;
  const int n = int(intDigits.size());
  for (int i = 0; i < n; ++i) {
    out += intDigits[i];
    const int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += sep;
  }
  return out;
}

// Integer and fraction digit texts of a rounded value with a fixed number of decimals.
void FixedParts(const TDecimalDigits& d, int decimals, QString& intPart, QString& fracPart) {
  intPart.clear();
  fracPart.clear();
  // This is negative for values below 0.1, which gives the fraction its leading zeros: 0.05 has
  // digits "5" and exponent -2, so intCount is -1 and two decimals read indexes -1 and 0, giving
  // "05".
  const int intCount = d.digits.isEmpty() ? 0 : d.exponent + 1;
  for (int i = 0; i < intCount; ++i) intPart += i < d.digits.size() ? d.digits[i] : QChar(u'0');
  for (int i = 0; i < decimals; ++i) {
    const int idx = intCount + i;
    fracPart += (idx >= 0 && idx < d.digits.size()) ? d.digits[idx] : QChar(u'0');
  }
}

QString FixedText(double value, int decimals, bool thousands, const TFormulaSettings& s) {
  const TDecimalDigits d = RoundDecimals(DecimalDigits(value), decimals);
  QString i, f;
  FixedParts(d, decimals, i, f);
  if (i.isEmpty()) i = QStringLiteral("0");
  if (thousands) i = GroupThousands(i, s.ThousandSeparator);
  QString out = i;
  if (decimals > 0) out += s.Fs.DecimalSeparator + f;
  // The sign depends on what rounding left, so -0.004 with two decimals is "0.00", not "-0.00".
  if (d.negative && !d.digits.isEmpty()) out.prepend(u'-');
  return out;
}

// What one picture section asks for. "#,##0.0#" gives intPlaces 4, minInt 1, maxFrac 2, minFrac 1
// and thousands set.
struct TSection {
  QString text;
  int intPlaces = 0, minInt = 0, maxFrac = 0, minFrac = 0;
  bool thousands = false, scientific = false, expAlwaysSign = false;
  int expDigits = 0;
  QChar expChar;
};

// Collects the counts before any digit is placed, because Lay needs the number of integer
// placeholders when it meets the first one. Both must skip quoted text and recognise the exponent
// in the same way.
TSection Analyse(const QString& text) {
  TSection s;
  s.text = text;
  bool afterPoint = false, sawZeroBefore = false;
  int placesSinceFirstZero = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
      const int end = int(text.indexOf(c, i + 1));
      // A quote that is not closed runs to the end of the section.
      i = end < 0 ? int(text.size()) : end;
      continue;
    }
    // Once the exponent is found, later placeholders no longer count; Lay prints them as plain
    // characters.
    if (s.scientific) continue;
    if ((c == u'E' || c == u'e') && i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
      int j = i + 2, zeros = 0;
      while (j < text.size() && text[j] == u'0') {
        ++zeros;
        ++j;
      }
      // Without a zero after the sign, the "E" is ordinary text.
      if (zeros > 0) {
        s.scientific = true;
        s.expChar = c;
        s.expAlwaysSign = text[i + 1] == u'+';
        s.expDigits = qMin(zeros, 4);
        i = j - 1;
        continue;
      }
    }
    if (c == u',') s.thousands = true;
    if (c == u'.' && !afterPoint) afterPoint = true;
    if (c == u'0' || c == u'#') {
      if (afterPoint) {
        ++s.maxFrac;
        // The last "0" after the point sets the minimum, so "0.#0" shows two decimals at least.
        if (c == u'0') s.minFrac = s.maxFrac;
      } else {
        ++s.intPlaces;
        if (c == u'0') sawZeroBefore = true;
        // Every place from the first "0" up to the point must be filled, even a "#": "0##" needs
        // three digits.
        if (sawZeroBefore) ++placesSinceFirstZero;
      }
    }
  }
  s.minInt = placesSinceFirstZero;
  return s;
}

// Walks the section and puts digits where its placeholders stand, copying the other characters.
// The digits arrive already rounded; here they are only padded, trimmed and grouped.
QString Lay(const TSection& sec, const QString& intDigitsIn, const QString& fracDigitsAll, const QString& expText,
            const TFormulaSettings& settings) {
  // Fraction digits shown: at least minFrac, trailing zeros beyond dropped.
  QString frac = fracDigitsAll.left(sec.maxFrac);
  while (frac.size() > sec.minFrac && frac.endsWith(u'0')) frac.chop(1);
  QString intDigits = intDigitsIn;
  while (intDigits.size() < sec.minInt) intDigits.prepend(u'0');
  const QString& t = sec.text;
  QString out;
  int placeIndex = 0, fracIndex = 0;
  bool afterPoint = false, pointDone = false, expDone = false;
  auto emitIntDigit = [&](int idx) {
    out += intDigits[idx];
    const int left = int(intDigits.size()) - 1 - idx;
    if (sec.thousands && left > 0 && left % 3 == 0) out += settings.ThousandSeparator;
  };
  // Positive when the number has more digits than placeholders; the first placeholder then prints
  // the surplus too. 1234567 in "#,##0" has offset 3, so "123" comes out before the digit of the
  // first "#".
  const int offset = int(intDigits.size()) - sec.intPlaces;  // digit index of placeholder 0
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'\'' || c == u'"') {
      const int end = int(t.indexOf(c, i + 1));
      out += t.mid(i + 1, (end < 0 ? t.size() : end) - i - 1);
      i = end < 0 ? int(t.size()) : end;
      continue;
    }
    if (sec.scientific && !expDone && (c == u'E' || c == u'e') && i + 1 < t.size() &&
        (t[i + 1] == u'+' || t[i + 1] == u'-') && i + 2 < t.size() && t[i + 2] == u'0') {
      int j = i + 2;
      while (j < t.size() && t[j] == u'0') ++j;
      out += expText;
      expDone = true;
      i = j - 1;
      continue;
    }
    if ((c == u'0' || c == u'#') && !expDone) {
      if (!afterPoint) {
        if (placeIndex == 0)
          for (int k = 0; k < offset; ++k) emitIntDigit(k);
        // With fewer digits than placeholders the index starts below zero, and those placeholders
        // print nothing.
        const int idx = offset + placeIndex;
        if (idx >= 0 && idx < intDigits.size()) emitIntDigit(idx);
        ++placeIndex;
      } else {
        if (fracIndex < frac.size()) out += frac[fracIndex];
        ++fracIndex;
      }
      continue;
    }
    if (c == u'.') {
      if (!pointDone) {
        // With no placeholder before the point the integer digits still appear here, so ".00"
        // shows 12.5 as "12.50".
        if (sec.intPlaces == 0)
          for (int k = 0; k < intDigits.size(); ++k) emitIntDigit(k);
        // The separator needs a digit after it: 5 in "0.##" is "5".
        if (!frac.isEmpty()) out += settings.Fs.DecimalSeparator;
        pointDone = afterPoint = true;
      }
      continue;
    }
    // An unquoted comma only switches grouping on; it does not mark where a separator goes.
    if (c == u',') continue;
    out += c;
  }
  // A section with neither integer placeholders nor a point gets the digits after its text: 12 in
  // "x" gives "x12".
  if (!pointDone && sec.intPlaces == 0)
    for (int k = 0; k < intDigits.size(); ++k) emitIntDigit(k);
  return out;
}

}  // namespace

// The exponent form puts one digit before the point, so the digits and the power of ten can be
// read straight off: 1234.5 gives "12345" and 3. Zero, NaN and infinities all return empty digits,
// so callers must sort out the non-finite values beforehand.
TDecimalDigits DecimalDigits(double value, int significant) {
  TDecimalDigits d;
  d.negative = std::signbit(value) && value != 0;
  if (value == 0 || !std::isfinite(value)) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", qBound(1, significant, 17) - 1, std::fabs(value));
  const QString s = QString::fromLatin1(buf);
  const int e = int(s.indexOf(u'e'));
  QString digits = s.left(e);
  digits.remove(u'.');
  d.exponent = s.mid(e + 1).toInt();
  while (!digits.isEmpty() && digits.endsWith(u'0')) digits.chop(1);
  d.digits = digits;
  if (d.digits.isEmpty()) d.exponent = 0;
  return d;
}

TDecimalDigits RoundDecimals(TDecimalDigits d, int decimals) {
  if (d.digits.isEmpty()) return d;
  // Decimals are turned into a count of digits from the first one: 12.345 has exponent 1, so two
  // decimals keep 1 + 1 + 2 = 4 digits, "1235".
  return KeepDigits(d, d.exponent + 1 + decimals);
}

TDecimalDigits RoundSignificant(TDecimalDigits d, int significant) { return KeepDigits(d, significant); }

// The sections apply to positive, negative and zero values in that order. Quotes stay in the
// section text because Analyse and Lay interpret them again.
QString FormatFloatPicture(const QString& picture, double value, const TFormulaSettings& settings) {
  if (!std::isfinite(value)) return Delphi::FloatToStr(value, settings.Fs.DecimalSeparator);
  // Sections, split at ";" outside quotes.
  QStringList sections;
  QString current;
  for (int i = 0; i < picture.size(); ++i) {
    const QChar c = picture[i];
    if (c == u'\'' || c == u'"') {
      const int end = int(picture.indexOf(c, i + 1));
      const int stop = end < 0 ? int(picture.size()) - 1 : end;
      current += picture.mid(i, stop - i + 1);
      i = stop;
      continue;
    }
    // Only the first two separators split; a later ";" is text of the third section.
    if (c == u';' && sections.size() < 2) {
      sections.append(current);
      current.clear();
      continue;
    }
    current += c;
  }
  sections.append(current);
  if (picture.isEmpty()) return Delphi::FloatToStr(value, settings.Fs.DecimalSeparator);

  // Besides the text, isZero reports whether rounding left nothing of the value, which decides the
  // zero section and the minus sign below.
  auto render = [&](const TSection& sec, double v, bool& isZero) {
    TDecimalDigits d = DecimalDigits(v);
    QString intDigits, fracDigits, expText;
    if (sec.scientific) {
      const int before = qMax(1, sec.intPlaces);
      d = RoundSignificant(d, qMin(15, before + sec.maxFrac));
      // The exponent is lowered by the extra mantissa digits before the point: 12345 in "00.0E+0"
      // has digits "123" and exponent 4, so it becomes "12.3E+3".
      int exp = d.digits.isEmpty() ? 0 : d.exponent - (before - 1);
      for (int i = 0; i < before; ++i) intDigits += i < d.digits.size() ? d.digits[i] : QChar(u'0');
      // Leading zeros of the mantissa are not shown beyond the "0" placeholders.
      while (intDigits.size() > 1 && intDigits.startsWith(u'0') && intDigits.size() > sec.minInt)
        intDigits.remove(0, 1);
      fracDigits = d.digits.mid(before);
      QString e = QString::number(std::abs(exp)).rightJustified(sec.expDigits, u'0');
      expText = QString(sec.expChar) +
                (exp < 0 ? QStringLiteral("-") : (sec.expAlwaysSign ? QStringLiteral("+") : QString())) + e;
    } else {
      d = RoundDecimals(d, sec.maxFrac);
      // From 1E18 up the picture is not applied; empty text with isZero false makes the caller
      // fall back to FloatToStr.
      if (!d.digits.isEmpty() && d.exponent >= 18) {
        isZero = false;
        return QString();
      }
      FixedParts(d, sec.maxFrac, intDigits, fracDigits);
    }
    isZero = d.digits.isEmpty();
    return Lay(sec, intDigits, fracDigits, expText, settings);
  };

  const bool negative = value < 0;
  int index = 0;
  // An empty section counts as absent: a negative value then uses the first section and gets its
  // minus at the end. A negative section of its own must show the sign itself, as "0.00;(0.00)"
  // turns -5 into "(5.00)".
  if (negative && sections.size() > 1 && !sections[1].isEmpty()) index = 1;
  if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) index = 2;
  TSection sec = Analyse(sections[index]);
  bool isZero = false;
  QString text = render(sec, std::fabs(value), isZero);
  if (!isZero && text.isEmpty() && !sec.scientific) return Delphi::FloatToStr(value, settings.Fs.DecimalSeparator);
  // A value that only rounds to zero also takes the zero section: 0.01 in "0.0;;'none'" gives
  // "none".
  if (isZero && index != 2 && sections.size() > 2 && !sections[2].isEmpty()) {
    sec = Analyse(sections[2]);
    return render(sec, 0, isZero);
  }
  if (negative && index == 0 && !isZero) text.prepend(u'-');
  return text;
}

// Copies the format and replaces its specifier by the value. There is a single argument, so a
// second specifier fails unless it names index 0 again, as in "%f %0:e".
QString FormatPrintf(const QString& format, double value, const TFormulaSettings& s) {
  QString out;
  bool used = false;
  const auto invalid = [&]() {
    return FormulaException(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
  };
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    ++i;
    if (i < format.size() && format[i] == u'%') {
      out += u'%';
      continue;
    }
    // [index ":"] ["-"] [width] ["." precision] type
    int j = i;
    while (j < format.size() && format[j].isDigit()) ++j;
    // Digits are an index only when ":" follows. Otherwise i has not moved, and the same digits
    // are read again as the width.
    if (j < format.size() && format[j] == u':') {
      if (format.mid(i, j - i).toInt() != 0) throw invalid();
      used = false;
      i = j + 1;
    }
    bool left = false;
    if (i < format.size() && format[i] == u'-') {
      left = true;
      ++i;
    }
    int width = -1, precision = -1;
    j = i;
    while (j < format.size() && format[j].isDigit()) ++j;
    if (j > i) width = qMin(format.mid(i, j - i).toInt(), kMaxWidth);
    i = j;
    if (i < format.size() && format[i] == u'.') {
      ++i;
      j = i;
      while (j < format.size() && format[j].isDigit()) ++j;
      // A point without digits means precision 0, while -1 stays for no precision, where each type
      // has its own default.
      precision = j > i ? qMin(format.mid(i, j - i).toInt(), kMaxWidth) : 0;
      i = j;
    }
    if (i >= format.size() || used) throw invalid();
    const QChar type = format[i].toLower();
    QString text;
    if (!std::isfinite(value)) {
      text = Delphi::FloatToStr(value, s.Fs.DecimalSeparator);
    } else if (type == u'f' || type == u'n') {
      text = FixedText(value, precision < 0 ? 2 : qMin(precision, 18), type == u'n', s);
    } else if (type == u'e') {
      // Here the precision counts all mantissa digits, not decimals: 1234.5 with precision 3 is
      // "1.23E+003". At most 17 digits are real; an 18th is a filled-in zero.
      const int p = precision < 0 ? 15 : qBound(1, precision, 18);
      TDecimalDigits d = RoundSignificant(DecimalDigits(value), qMin(p, 17));
      QString mant = d.digits.isEmpty() ? QStringLiteral("0") : d.digits;
      while (mant.size() < p) mant += u'0';
      const int exp = d.digits.isEmpty() ? 0 : d.exponent;
      text = mant.left(1);
      if (p > 1) text += s.Fs.DecimalSeparator + mant.mid(1, p - 1);
      text += QStringLiteral("E") + (exp < 0 ? u'-' : u'+') + QString::number(std::abs(exp)).rightJustified(3, u'0');
      if (d.negative) text.prepend(u'-');
    } else if (type == u'g') {
      // Plain notation is used unless the integer part needs more than p digits or the magnitude
      // is below 0.00001. The exponent then has no plus sign and no padding, as in "1E20" and
      // "1E-6".
      const int p = precision < 0 ? 15 : qBound(1, precision, 18);
      TDecimalDigits d = RoundSignificant(DecimalDigits(value), qMin(p, 17));
      if (d.digits.isEmpty()) {
        text = QStringLiteral("0");
      } else if (d.exponent >= p || std::fabs(value) < 0.00001) {
        text = d.digits.left(1);
        if (d.digits.size() > 1) text += s.Fs.DecimalSeparator + d.digits.mid(1);
        text += QStringLiteral("E") + (d.exponent < 0 ? QStringLiteral("-") : QString()) +
                QString::number(std::abs(d.exponent));
        if (d.negative) text.prepend(u'-');
      } else {
        QString ip, fp;
        // Just enough decimals for the digits that remain: "125" with exponent 0 needs two, giving
        // 1.25, and "12" with exponent 3 needs none, giving 1200.
        const int decimals = qMax(0, int(d.digits.size()) - d.exponent - 1);
        FixedParts(d, decimals, ip, fp);
        text = (ip.isEmpty() ? QStringLiteral("0") : ip) + (fp.isEmpty() ? QString() : s.Fs.DecimalSeparator + fp);
        if (d.negative) text.prepend(u'-');
      }
    } else if (type == u'm') {
      const int decimals = precision < 0 ? s.CurrencyDecimals : qMin(precision, 18);
      QString amount = FixedText(std::fabs(value), decimals, true, s);
      const QString& cur = s.CurrencyString;
      // Comparing with the text of zero keeps an amount that rounds to nothing, such as -0.001
      // with two decimals, in the positive layout.
      const bool neg = value < 0 && amount != FixedText(0, decimals, true, s);
      if (!neg) {
        switch (s.CurrencyFormat) {
          case 1:
            text = amount + cur;
            break;
          case 2:
            text = cur + u' ' + amount;
            break;
          case 3:
            text = amount + u' ' + cur;
            break;
          default:
            text = cur + amount;
            break;
        }
      } else {
        // Indexed by NegCurrFormat: "$" stands for the currency text, "1" for the amount, and the
        // rest is copied. Entry 8 turns 5.00 and EUR into "-5.00 EUR". The clamp below must match
        // the number of entries.
        static const char* const kNeg[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                           "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
        const QString pattern = QString::fromLatin1(kNeg[qBound(0, s.NegCurrFormat, 15)]);
        // Going through the pattern rather than replacing inside the result keeps a "$" in the
        // currency text from being substituted again.
        for (QChar p : pattern) {
          if (p == u'$')
            text += cur;
          else if (p == u'1')
            text += amount;
          else
            text += p;
        }
      }
    } else {
      throw invalid();
    }
    used = true;
    // The width only pads with blanks; longer text is not cut.
    if (width > text.size()) text = left ? text.leftJustified(width) : text.rightJustified(width);
    out += text;
  }
  return out;
}
