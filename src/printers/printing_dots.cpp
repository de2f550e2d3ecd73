#include "printers/printing_dots.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr QRgb kDotsOpaqueWhite = 0xFFFFFFFFu;
constexpr QRgb kDotsOpaqueBlack = 0xFF000000u;

// The two digits of every byte value, a pair to copy at once.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (int i = 0; i < 256; ++i) pairs[size_t(i)] = {digits[i >> 4], digits[i & 15]};
  return pairs;
}();

// The pixels of the two colours of a one-bit bitmap as the conversion to `via` gives them.
std::array<QRgb, 2> MonoColoursVia(const QImage& mono, QImage::Format via) {
  // Opaque white and black, the table of every one-bit graphic the drivers make, come out of
  // either conversion as they are.
  const QList<QRgb> table = mono.colorTable();
  if (table.size() == 2 && table[0] == kDotsOpaqueWhite && table[1] == kDotsOpaqueBlack)
    return {kDotsOpaqueWhite, kDotsOpaqueBlack};
  QImage probe(2, 1, QImage::Format_Mono);
  probe.setColorTable(mono.colorTable());
  probe.fill(0);
  probe.setPixel(1, 0, 1);
  const QImage colours = probe.convertToFormat(via);
  const auto* pixels = reinterpret_cast<const QRgb*>(colours.constScanLine(0));
  return {pixels[0], pixels[1]};
}

// Whether a Format_Mono bitmap is already its own printing dots: colour table white, black,
// the rule printing black and not white, and nothing set past any row's last dot (a driver's
// one-bit graphics are made so). It is then returned as it is, shared, rather than copied.
bool MonoBitsAreDots(const QImage& mono, QImage::Format via, TDotPrints prints) {
  const QList<QRgb> table = mono.colorTable();
  if (table.size() != 2 || table[0] != kDotsOpaqueWhite || table[1] != kDotsOpaqueBlack) return false;
  const std::array<QRgb, 2> colours = MonoColoursVia(mono, via);
  if (prints(colours[0]) || !prints(colours[1])) return false;
  const int width = mono.width();
  const int rowBytes = (width + 7) / 8;
  const uchar lastByteMask = width % 8 == 0 ? uchar(0xFF) : uchar(0xFF << (8 - width % 8));
  const uchar* const bits = mono.constBits();
  const qsizetype stride = mono.bytesPerLine();
  for (int y = 0; y < mono.height(); ++y) {
    const uchar* row = bits + y * stride;
    if (row[rowBytes - 1] & ~lastByteMask) return false;
    for (qsizetype b = rowBytes; b < stride; ++b)
      if (row[b]) return false;
  }
  return true;
}

}  // namespace

QImage PrintingDots(const QImage& bitmap, QImage::Format via, TDotPrints prints) {
  if (!bitmap.isNull() && bitmap.format() == QImage::Format_Mono && MonoBitsAreDots(bitmap, via, prints)) return bitmap;
  const int width = bitmap.width();
  const int height = bitmap.height();
  QImage dots(width, height, QImage::Format_Mono);
  if (dots.isNull()) return dots;
  dots.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const int rowBytes = (width + 7) / 8;
  // The rows through one pointer: scanLine would ask on every row whether the image is shared.
  uchar* const dotBits = dots.bits();
  const qsizetype stride = dots.bytesPerLine();
  // Both conversions below write every byte of a row's dots; only the padding after them is
  // cleared here, rather than the whole image first.
  if (stride > rowBytes)
    for (int y = 0; y < height; ++y) std::memset(dotBits + y * stride + rowBytes, 0, size_t(stride - rowBytes));
  const uchar lastByteMask = width % 8 == 0 ? uchar(0xFF) : uchar(0xFF << (8 - width % 8));

  if (bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB) {
    const QImage mono = bitmap.convertToFormat(QImage::Format_Mono);
    const std::array<QRgb, 2> colours = MonoColoursVia(mono, via);
    const uchar ones = prints(colours[1]) ? 0xFF : 0x00;   // bits set in the bitmap
    const uchar zeros = prints(colours[0]) ? 0xFF : 0x00;  // bits clear in the bitmap
    for (int y = 0; y < height; ++y) {
      const uchar* in = mono.constScanLine(y);
      uchar* out = dotBits + y * stride;
      if (ones == 0xFF && zeros == 0x00)
        std::memcpy(out, in, size_t(rowBytes));  // the bitmap's bits are the dots
      else
        for (int b = 0; b < rowBytes; ++b) out[b] = uchar((in[b] & ones) | (~in[b] & zeros));
      out[rowBytes - 1] &= lastByteMask;
    }
    return dots;
  }

  const QImage image = bitmap.format() == via ? bitmap : bitmap.convertToFormat(via);
  // Nearly every pixel of a drawn graphic is opaque white or black: their answers once.
  const bool whitePrints = prints(kDotsOpaqueWhite);
  const bool blackPrints = prints(kDotsOpaqueBlack);
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* out = dotBits + y * stride;
    for (int x0 = 0; x0 < width; x0 += 8) {
      const int n = std::min(8, width - x0);
      unsigned bits = 0;
      for (int i = 0; i < n; ++i) {
        const QRgb pixel = line[x0 + i];
        const bool dot = pixel == kDotsOpaqueWhite   ? whitePrints
                         : pixel == kDotsOpaqueBlack ? blackPrints
                                                     : prints(pixel);
        if (dot) bits |= 0x80u >> i;
      }
      out[x0 >> 3] = uchar(bits);
    }
  }
  return dots;
}

char* WriteHexBytes(char* to, const uchar* bytes, qsizetype count) {
  for (qsizetype i = 0; i < count; ++i, to += 2) std::memcpy(to, kHexPairs[bytes[i]].data(), 2);
  return to;
}

void AppendHexBytes(QByteArray& out, const uchar* bytes, qsizetype count) {
  const qsizetype at = out.size();
  out.resize(at + 2 * count);
  WriteHexBytes(out.data() + at, bytes, count);
}
