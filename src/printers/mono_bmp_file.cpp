#include "printers/mono_bmp_file.h"

#include <cstring>

namespace {

constexpr int kBmpFileHeaderSize = 14;
constexpr int kBmpInfoHeaderSize = 40;
// The resolution a BMP states when the image has none: 72 dots an inch.
constexpr int kBmpDefaultDotsPerMeter = 2834;

char* PutBmpWord(char* to, quint16 value) {
  *to++ = char(value & 0xFF);
  *to++ = char(value >> 8);
  return to;
}

char* PutBmpLong(char* to, quint32 value) {
  for (int shift = 0; shift < 32; shift += 8) *to++ = char((value >> shift) & 0xFF);
  return to;
}

}  // namespace

QByteArray MonoBmpFile(const QImage& mono) {
  const int width = mono.width();
  const int height = mono.height();
  const qsizetype rowBytes = ((qsizetype(width) + 31) / 32) * 4;
  const QList<QRgb> table = mono.colorTable();
  const qsizetype colours = table.size();
  const qsizetype offBits = kBmpFileHeaderSize + kBmpInfoHeaderSize + 4 * colours;
  QByteArray file(offBits + rowBytes * height, Qt::Uninitialized);
  char* to = file.data();
  *to++ = 'B';
  *to++ = 'M';
  to = PutBmpLong(to, quint32(file.size()));
  to = PutBmpLong(to, 0);  // two reserved words
  to = PutBmpLong(to, quint32(offBits));
  to = PutBmpLong(to, kBmpInfoHeaderSize);
  to = PutBmpLong(to, quint32(width));
  to = PutBmpLong(to, quint32(height));
  to = PutBmpWord(to, 1);  // planes
  to = PutBmpWord(to, 1);  // bits a pixel
  to = PutBmpLong(to, 0);  // no compression
  to = PutBmpLong(to, quint32(rowBytes * height));
  to = PutBmpLong(to, quint32(mono.dotsPerMeterX() ? mono.dotsPerMeterX() : kBmpDefaultDotsPerMeter));
  to = PutBmpLong(to, quint32(mono.dotsPerMeterY() ? mono.dotsPerMeterY() : kBmpDefaultDotsPerMeter));
  to = PutBmpLong(to, quint32(colours));  // colours used
  to = PutBmpLong(to, quint32(colours));  // colours important
  for (const QRgb colour : table) {
    *to++ = char(qBlue(colour));
    *to++ = char(qGreen(colour));
    *to++ = char(qRed(colour));
    *to++ = 0;
  }
  // A Format_Mono row is stored four-byte aligned, as a BMP row is.
  for (int y = height - 1; y >= 0; --y, to += rowBytes) std::memcpy(to, mono.constScanLine(y), size_t(rowBytes));
  return file;
}
