/*
 * Turns digit strings into the wide and narrow elements of interleaved and industrial 2 of 5 and
 * paints them. The painters settle the ratio first, then the narrow width, and derive the wide
 * width from both. The element builders check the text, and Expand applies the widths to their
 * result. Both codes share one digit table; ITF-14 adds a check digit test and a frame with bearer
 * bars.
 */
#include "barcodes/linear/two_of_five_painter.h"

#include <cstring>

#include "base/check_digits.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/keyed_exception.h"
#include "barcodes/linear/linear_widths.h"

namespace {

// The five elements of each digit, first element in bit 4, a set bit a wide element.
const uint8_t kDigits[10] = {0x06, 0x11, 0x09, 0x18, 0x05, 0x14, 0x0C, 0x03, 0x12, 0x0A};

// Digit 1 is 0x11, binary 10001, so its first and last elements are wide. The digit must be 0 to
// 9, which RequireDigits ensures before the builders get here.
bool Wide(int digit, int element) { return (kDigits[digit] >> (4 - element)) & 1; }

void RequireDigits(const QString& text, const char* what) {
  // isDigit also accepts digits of other scripts; the comparison with '9' turns them away, because
  // the builders subtract '0' to index the table.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (!text.at(i).isDigit() || text.at(i).unicode() > u'9')
      throw EKeyedException("strEncoderDigitsOnly",
                            {QLatin1String(what), text, QString(text.at(i)), QString::number(i + 1)},
                            QStringLiteral("%1 takes digits only: \"%2\" has \"%3\" at position %4")
                                .arg(QLatin1String(what), text, QString(text.at(i)))
                                .arg(i + 1));
}

}  // namespace

TBarElements Interleaved2of5Elements(const QString& text) {
  RequireDigits(text, "Interleaved 2 of 5");
  if (text.size() % 2 != 0)
    throw EMyException(
        QStringLiteral("Interleaved 2 of 5 needs an even number of digits: \"%1\" has %2").arg(text).arg(text.size()));
  TBarElements p;
  p.Items.reserve(size_t(text.size() * 5 + 7));
  p.AddAlternating({false, false, false, false});
  for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
    // The pair 12 has bars 10001 and spaces 01001, so its elements run wide-narrow, narrow-wide,
    // two narrow pairs, then wide-wide.
    const int bars = text.at(i).unicode() - u'0', spaces = text.at(i + 1).unicode() - u'0';
    for (int e = 0; e < 5; ++e) {
      p.Add(bmBar, Wide(bars, e));
      p.Add(bmLight, Wide(spaces, e));
    }
  }
  p.AddAlternating({true, false, false});
  return p;
}

TBarPattern Interleaved2of5Pattern(const QString& text, int narrow, int wide) {
  return Interleaved2of5Elements(text).Expand(narrow, wide);
}

TBarElements Industrial2of5Elements(const QString& text) {
  RequireDigits(text, "Industrial 2 of 5");
  TBarElements p;
  // The start ends in a light element, as does each digit, so that whatever follows can begin with
  // a bar.
  p.AddAlternating({true, false, true, false, false, false});
  for (QChar c : text) {
    const int d = c.unicode() - u'0';
    for (int e = 0; e < 5; ++e) {
      p.Add(bmBar, Wide(d, e));
      p.Add(bmLight, false);
    }
  }
  p.AddAlternating({true, false, false, false, true});
  return p;
}

TBarPattern Industrial2of5Pattern(const QString& text, int narrow, int wide) {
  return Industrial2of5Elements(text).Expand(narrow, wide);
}

void PaintInterleaved2of5Bitmap(QImage& bitmap, const QString& text, TBarCodeRatio ratio, bool itf14, int narrow) {
  if (ratio == bcrDefault) ratio = itf14 ? bcr2to5 : bcr1to3;
  const TBarcodes kind = itf14 ? bcITF14 : bc2of5;
  // The ratio has to be resolved by now: 2:5 gives narrow 2 and wide 5, 1:3 gives 1 and 3.
  if (narrow <= 0) narrow = MinNarrowBarWidth(ratio, kind);
  const int wide = WideBarWidth(narrow, ratio, kind);
  if (itf14) RequireITF14Digits(text);
  const TBarPattern bars = Interleaved2of5Pattern(text, narrow, wide);
  if (itf14)
    PaintWithBearerBars(bitmap, bars, narrow);
  else
    PaintBarPattern(bitmap, bars);
}

void RequireITF14Digits(const QString& text) {
  if (text.size() != 14 || CalcEANCheckDigit(text.left(13)) != text.mid(13))
    throw EMyException(QStringLiteral("ITF-14 needs 13 digits and their check digit: \"%1\"").arg(text));
}

void PaintWithBearerBars(QImage& bitmap, const TBarPattern& bars, int narrow) {
  const int height = std::max(bitmap.height(), 1);
  const int width = bars.Width() + 3 * narrow;
  // An odd surplus leaves the larger margin on the right: narrow 1 adds 3 dots, 1 left and 2
  // right.
  const int x0 = (width - bars.Width()) / 2;
  TBarPattern framed;
  framed.Append(bmLight, x0);
  framed.AppendPattern(bars);
  framed.Append(bmLight, width - x0 - bars.Width());
  PaintBarPattern(bitmap, framed);
  // At height 100 the bearers cover rows 0 to 11 and 88 to 99. They come after the bars because
  // they overwrite whole scan lines, light margins included.
  const int bearer = int(Delphi::Round(0.12 * height));
  for (int y = 0; y < height; ++y)
    if (y < bearer || y >= height - bearer) std::memset(bitmap.scanLine(y), 0xFF, size_t(bitmap.bytesPerLine()));
}

void PaintIndustrial2of5Bitmap(QImage& bitmap, const QString& text, TBarCodeRatio ratio, int narrow) {
  if (ratio == bcrDefault) ratio = bcr1to3;
  if (narrow <= 0) narrow = MinNarrowBarWidth(ratio, bc2of5Industrial);
  PaintBarPattern(bitmap, Industrial2of5Pattern(text, narrow, WideBarWidth(narrow, ratio, bc2of5Industrial)));
}
