#include "printers/drivers/code128_runs.h"

#include "barcodes/code128/code128_encoder.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/codec/gs1_data.h"

namespace {

// The symbol string of the encoder in the printer's form: the start letter, the data, every
// function or switch character as "&" and the letter of its symbol value in the subset in force.
QString DplSymbolText(const TCode128Symbols& symbols) {
  const TCode128State& tables = Code128Tables();
  QString out;
  TCode128Set set = csNone;
  bool shifted = false;
  bool afterDataAmpersand = false;
  for (const char16_t c : symbols) {
    if (c >= c128StartA && c <= c128StartC) {
      set = TCode128Set(c - c128StartA);
      out += QChar(u'A' + (c - c128StartA));
      continue;
    }
    if (set == csNone) continue;  // the encoder always starts with a start code
    if (c > 255) {
      const int value = tables.Values[set][c];
      out += u'&';
      out += QChar(u'A' + (value - 96));
      afterDataAmpersand = false;
      if (c == c128Shift) shifted = true;
      if (c >= c128CodeA && c <= c128CodeC) set = TCode128Set(c - c128CodeA);
      continue;
    }
    const TCode128Set readIn = shifted ? (set == csA ? csB : csA) : set;
    shifted = false;
    QChar data(c);
    if (readIn == csA && c < 32) {
      data = QChar(char16_t(c + 96));  // the printer's control codes of subset A
    } else if (afterDataAmpersand && c >= u'A' && c <= u'F') {
      // "&" and this letter would read as a function or switch character: the letter goes
      // after a SHIFT, read in the other subset, which holds it as well.
      out += QStringLiteral("&C");
    }
    out += data;
    afterDataAmpersand = c == u'&';
  }
  return out;
}

}  // namespace

QString DplCode128Data(const QString& value, TSubset128 subset) {
  switch (subset) {
    case ssA:
      return u'A' + value;
    case ssB:
      return u'B' + value;
    case ssC:
      return u'C' + value;
    default:
      return DplSymbolText(Code128Encode(Code128Tables(), value));
  }
}

QString DplGS1Code128Data(PATIZ table) {
  QString marked;
  BuildCode128Subsets(BuildEAN128Data(table, edmRaw, 5), true, marked, false);
  return marked;
}
