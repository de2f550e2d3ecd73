#include "app/mono_bitmap.h"

#include <QColorSpace>
#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr QRgb kOpaqueBlack = 0xFF000000u;
constexpr QRgb kOpaqueWhite = 0xFFFFFFFFu;

bool HoldsWords(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

#ifdef __SSE2__
// Byte b with its bits in the opposite order: lane i of a comparison mask is dot i, which a
// packed row holds in bit 7 - i.
constexpr std::array<uchar, 256> kMonoReversedBits = [] {
  std::array<uchar, 256> reversed{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int i = 0; i < 8; ++i)
      if (b & (1 << i)) r |= 0x80 >> i;
    reversed[size_t(b)] = uchar(r);
  }
  return reversed;
}();

// The lanes of a comparison as four bits.
int MonoLaneBits(__m128i mask) { return _mm_movemask_ps(_mm_castsi128_ps(mask)); }
#endif

// Packs a row of opaque black and white words; false, leaving the row to be packed otherwise,
// at the first pixel of any other value.
bool PackOpaqueRow(const QRgb* line, int width, uchar* out) {
  int x0 = 0;
#ifdef __SSE2__
  // Eight dots at a time: every one black or white, and which are black.
  const __m128i black = _mm_set1_epi32(int(kOpaqueBlack));
  const __m128i white = _mm_set1_epi32(int(kOpaqueWhite));
  for (; x0 + 8 <= width; x0 += 8) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x0));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x0 + 4));
    const __m128i firstBlack = _mm_cmpeq_epi32(first, black);
    const __m128i secondBlack = _mm_cmpeq_epi32(second, black);
    const int known = MonoLaneBits(_mm_or_si128(firstBlack, _mm_cmpeq_epi32(first, white))) |
                      MonoLaneBits(_mm_or_si128(secondBlack, _mm_cmpeq_epi32(second, white))) << 4;
    if (known != 0xFF) return false;
    out[x0 >> 3] = kMonoReversedBits[size_t(MonoLaneBits(firstBlack) | MonoLaneBits(secondBlack) << 4)];
  }
#endif
  for (; x0 < width; x0 += 8) {
    const int n = std::min(8, width - x0);
    unsigned bits = 0;
    for (int i = 0; i < n; ++i) {
      const QRgb pixel = line[x0 + i];
      if (pixel == kOpaqueBlack)
        bits |= 0x80u >> i;
      else if (pixel != kOpaqueWhite)
        return false;
    }
    out[x0 >> 3] = uchar(bits);
  }
  return true;
}

void PackGreyRow(const uchar* grey, int width, uchar* out) {
  std::memset(out, 0, size_t((width + 7) / 8));
  for (int x = 0; x < width; ++x)
    if (grey[x] < 128) out[x >> 3] |= uchar(0x80u >> (x & 7));
}

// Qt's grey of one row: the conversion of the whole bitmap goes row by row through the same
// routine, so a row converted alone gives the same levels.
QImage GreyOfRow(const QImage& bitmap, int y) {
  QImage row(bitmap.constScanLine(y), bitmap.width(), 1, bitmap.bytesPerLine(), bitmap.format());
  row.setColorSpace(bitmap.colorSpace());
  return row.convertToFormat(QImage::Format_Grayscale8);
}

bool MonoBit(const uchar* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

}  // namespace

QImage MonoByGreyLevel(const QImage& bitmap) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  QImage mono(width, height, QImage::Format_Mono);
  if (mono.isNull()) return mono;
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mono.fill(0);
  if (HoldsWords(bitmap.format())) {
    for (int y = 0; y < height; ++y) {
      uchar* out = mono.scanLine(y);
      if (!PackOpaqueRow(reinterpret_cast<const QRgb*>(bitmap.constScanLine(y)), width, out))
        PackGreyRow(GreyOfRow(bitmap, y).constScanLine(0), width, out);
    }
    return mono;
  }
  const QImage grey = bitmap.convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y) PackGreyRow(grey.constScanLine(y), width, mono.scanLine(y));
  return mono;
}

QImage TurnMonoBitmap(const QImage& mono, int degrees) {
  const int angle = ((degrees % 360) + 360) % 360;
  if (angle == 0 || mono.isNull()) return mono;
  const QImage source = mono.format() == QImage::Format_Mono ? mono : mono.convertToFormat(QImage::Format_Mono);
  const int width = source.width();
  const int height = source.height();
  const bool sideways = angle == 90 || angle == 270;
  QImage turned(sideways ? height : width, sideways ? width : height, QImage::Format_Mono);
  turned.setColorTable(source.colorTable());
  turned.fill(0);
  const int outWidth = turned.width();
  const int outHeight = turned.height();
  const uchar* bits = source.constBits();
  const qsizetype stride = source.bytesPerLine();
  for (int y = 0; y < outHeight; ++y) {
    uchar* out = turned.scanLine(y);
    if (angle == 180) {
      const uchar* in = bits + (height - 1 - y) * stride;
      for (int x = 0; x < outWidth; ++x)
        if (MonoBit(in, width - 1 - x)) out[x >> 3] |= uchar(0x80u >> (x & 7));
      continue;
    }
    // A turned row is a source column: read top to bottom for 270, bottom to top for 90.
    const int column = angle == 90 ? y : width - 1 - y;
    for (int x = 0; x < outWidth; ++x) {
      const int sourceRow = angle == 90 ? height - 1 - x : x;
      if (MonoBit(bits + sourceRow * stride, column)) out[x >> 3] |= uchar(0x80u >> (x & 7));
    }
  }
  return turned;
}
