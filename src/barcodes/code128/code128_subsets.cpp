#include "barcodes/code128/code128_subsets.h"

#include <vector>

#include "barcodes/code128/code128_encoder.h"
#include "barcodes/code128/code128_symbols.h"
#include "base/char_classes.h"

namespace {

bool MarkerAt(const QString& t, qsizetype i, char16_t letter) {
  return i + 1 < t.size() && t.at(i) == u'&' && t.at(i + 1) == letter;
}

struct TRun {
  bool Digits;
  QString Text;
  int DigitCount = 0;
};

std::vector<TRun> SplitRuns(const QString& t) {
  std::vector<TRun> runs;
  const qsizetype n = t.size();
  qsizetype i = 0;
  bool digits = true;
  do {
    TRun run{digits, {}};
    if (MarkerAt(t, i, u'G')) {
      run.Text += QStringLiteral("&G");
      i += 2;
    }
    if (digits) {
      bool afterDigit = false;
      while (i < n) {
        if (IsDigit(t.at(i))) {
          run.Text += t.at(i++);
          ++run.DigitCount;
          afterDigit = true;
          continue;
        }
        const bool pairDone = afterDigit && run.DigitCount % 2 == 0;
        if (pairDone && MarkerAt(t, i, u'G')) {
          run.Text += QStringLiteral("&G");
          i += 2;
          afterDigit = false;
          continue;
        }
        if (pairDone && MarkerAt(t, i, u'E')) i += 2;  // already a switch to B: said by the next run
        break;
      }
    } else {
      while (i < n) {
        if (MarkerAt(t, i, u'D')) {  // already a switch to C: said by the next run
          i += 2;
          break;
        }
        if (IsDigit(t.at(i)) && i + 1 < n && IsDigit(t.at(i + 1))) break;
        run.Text += t.at(i++);
      }
    }
    runs.push_back(run);
    digits = !digits;
  } while (i < n);

  // An odd digit run hands its last digit to the run after it.
  for (size_t k = 0; k < runs.size(); ++k) {
    TRun& r = runs[k];
    if (!r.Digits || r.DigitCount % 2 == 0) continue;
    const QChar last = r.Text.back();
    r.Text.chop(1);
    --r.DigitCount;
    if (k + 1 < runs.size())
      runs[k + 1].Text.prepend(last);
    else
      runs.push_back(TRun{false, QString(last)});
  }
  return runs;
}

}  // namespace

int BuildCode128Subsets(const QString& text, bool leadingFNC1, QString& marked, bool zplMarkers) {
  const std::vector<TRun> runs = SplitRuns(text);
  QString internal = QStringLiteral("C");
  if (leadingFNC1) internal += QStringLiteral("&G");
  internal += runs.front().Text;
  bool inDigits = true;
  for (size_t k = 1; k < runs.size(); ++k) {
    if (runs[k].Text.isEmpty()) continue;  // nothing to switch for
    if (runs[k].Digits != inDigits) {
      internal += runs[k].Digits ? QStringLiteral("&D") : QStringLiteral("&E");
      inDigits = runs[k].Digits;
    }
    internal += runs[k].Text;
  }
  if (zplMarkers) {
    // Every FNC1 needs the printer's own code, not only the leading one.
    marked = QStringLiteral(">5") + internal.mid(1);
    marked.replace(QStringLiteral("&G"), QStringLiteral(">8"));
    marked.replace(QStringLiteral("&D"), QStringLiteral(">5"));
    marked.replace(QStringLiteral("&E"), QStringLiteral(">6"));
  } else {
    marked = internal;
  }
  return Code128SymbolCount(internal);
}

int Code128SymbolCount(const QString& marked) {
  if (marked.isEmpty()) return 0;
  int count = 1;
  bool setC = marked.at(0) == u'C';
  const qsizetype n = marked.size();
  qsizetype i = 1;
  while (i < n) {
    if (marked.at(i) == u'&' && i + 1 < n && marked.at(i + 1) >= u'A' && marked.at(i + 1) <= u'G') {
      const QChar letter = marked.at(i + 1);
      if (letter == u'D') setC = true;
      if (letter == u'E' || letter == u'F') setC = false;
      ++count;
      i += 2;
      continue;
    }
    // Any other character, an "&" without a name among them, is one symbol character.
    ++count;
    i += setC ? 2 : 1;
  }
  return count;
}

int Code128ModuleCount(const QString& text, TSubset128 subset) {
  int n = 0;
  if (subset == ssAuto) {
    // Counted from the symbol string itself: its text form names some function characters
    // with letters that a reader of markers alone would take for two data characters.
    // The shared tables: filling a state of its own cost more than the count (sizing runs for
    // every new value of a barcode object).
    const std::vector<int> values = Code128SymbolValues(Code128Encode(Code128Tables(), text));
    if (values.empty()) return 0;
    n = int(values.size()) - 2;  // less the check and stop values
  } else {
    n = 1;
    bool setC = subset == ssC;
    const qsizetype len = text.size();
    qsizetype i = 0;
    while (i < len) {
      if (MarkerAt(text, i, u'G')) {
        ++n;
        i += 2;
      } else if (setC) {
        if (MarkerAt(text, i, u'F') || MarkerAt(text, i, u'E')) {
          ++n;
          setC = false;
          i += 2;
        } else if (text.at(i) == u'&') {
          ++i;
        } else {
          ++n;
          i += 2;
        }
      } else if (MarkerAt(text, i, u'D')) {
        ++n;
        setC = true;
        i += 2;
      } else {
        ++n;
        ++i;
      }
    }
  }
  return 11 * n + 24;
}
