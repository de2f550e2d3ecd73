/*
 * Turns an image into the bytes of a 32-bit BMP file and back without loss of alpha. Both
 * directions address the header by fixed byte offsets through small little-endian helpers, so the
 * result does not depend on the machine's byte order. The helpers do not check their offsets: the
 * encoder allocates the whole buffer first, and the decoder tests the length before it reads a
 * field.
 */
#include "model/picture/bmp32_image.h"

#include "app/picture_files.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace {
void PutWord(QByteArray& bytes, int offset, quint16 value) {
  qToLittleEndian(value, reinterpret_cast<uchar*>(bytes.data()) + offset);
}
void PutDoubleWord(QByteArray& bytes, int offset, quint32 value) {
  qToLittleEndian(value, reinterpret_cast<uchar*>(bytes.data()) + offset);
}
quint16 Word(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}
qint32 Int(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

constexpr int kHeaderSize = 54;
}  // namespace

QByteArray EncodeBmp32(const QImage& image) {
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  const int width = source.width();
  const int height = source.height();
  const quint32 pixelBytes = quint32(width) * quint32(height) * 4u;
  // The zero fill also supplies the header fields not written below, such as the compression at
  // 30. A 3 × 2 image takes 24 pixel bytes and 78 in all.
  QByteArray bytes(kHeaderSize + static_cast<qsizetype>(pixelBytes), '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutDoubleWord(bytes, 2, pixelBytes + kHeaderSize);
  PutWord(bytes, 6, 0x5247);
  PutWord(bytes, 8, 0x3233);
  PutDoubleWord(bytes, 10, kHeaderSize);
  PutDoubleWord(bytes, 14, 40);
  PutDoubleWord(bytes, 18, quint32(width));
  PutDoubleWord(bytes, 22, quint32(height));
  PutWord(bytes, 26, 1);
  PutWord(bytes, 28, 32);
  PutDoubleWord(bytes, 34, pixelBytes);
  char* out = bytes.data() + kHeaderSize;
  for (int y = height - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      qToLittleEndian<quint32>(line[x], out);  // B, G, R, A in memory order
      out += 4;
    }
  }
  return bytes;
}

QImage DecodeBmp32(const QByteArray& bytes) {
  if (bytes.size() < kHeaderSize || !bytes.startsWith("BM")) return QImage();
  const qint32 offset = Int(bytes, 10);
  const qint32 infoSize = Int(bytes, 14);
  const qint32 width = Int(bytes, 18);
  const qint32 storedHeight = Int(bytes, 22);
  // The smallest qint32 is refused because it has no positive counterpart to negate to.
  if (infoSize < 40 || Word(bytes, 28) != 32 || Int(bytes, 30) != 0 || width <= 0 || storedHeight == 0 ||
      storedHeight == std::numeric_limits<qint32>::min())
    return QImage();
  const qint32 height = storedHeight < 0 ? -storedHeight : storedHeight;
  if (qint64(width) * height > MaxPicturePixels) return QImage();
  // Computed in 64 bits so that a large size or offset cannot wrap past the test; bytes after the
  // pixels are ignored.
  if (offset < kHeaderSize || qint64(offset) + qint64(width) * height * 4 > bytes.size()) return QImage();
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return image;
  const char* in = bytes.constData() + offset;
  for (int row = 0; row < height; ++row) {
    // Of two rows stored bottom-up, row 0 goes to y = 1; stored top-down, it goes to y = 0.
    const int y = storedHeight > 0 ? height - 1 - row : row;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x, in += 4) line[x] = qFromLittleEndian<quint32>(in);
  }
  return image;
}
