#pragma once
// Picture files built in memory for the picture tests: any Qt format of an image, and PNG
// files whose chunks say what a test needs (a header announcing a huge picture).
// Header-only: zlib's CRC is the one dependency.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <zlib.h>

namespace PictureBytes {

inline QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.write(image);
  return bytes;
}

inline QByteArray BigEndian32(quint32 value) {
  QByteArray bytes(4, '\0');
  qToBigEndian(value, bytes.data());
  return bytes;
}

// One PNG chunk: length, type, data, CRC of type and data.
inline QByteArray PngChunk(const char* type, const QByteArray& data) {
  const QByteArray typed = QByteArray(type) + data;
  const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size()));
  return BigEndian32(static_cast<quint32>(data.size())) + typed + BigEndian32(crc);
}

// A PNG whose header announces width × height RGB pixels, followed by a short data chunk that
// holds almost none of them: decoding it in full would need width × height × 4 bytes.
inline QByteArray PngHeaderOnly(quint32 width, quint32 height) {
  const QByteArray header = BigEndian32(width) + BigEndian32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
  const QByteArray data = QByteArray::fromHex("789c63600000000200");  // a few zero bytes, deflated
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", data) +
         PngChunk("IEND", QByteArray());
}

// A colour test picture: a horizontal grey ramp under a red-green-blue band.
inline QImage TestPicture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int level = width > 1 ? x * 255 / (width - 1) : 0;
      if (y < height / 4)
        image.setPixel(x, y, x < width / 3 ? qRgb(255, 0, 0) : x < 2 * width / 3 ? qRgb(0, 160, 0) : qRgb(0, 0, 255));
      else
        image.setPixel(x, y, qRgb(level, level, level));
    }
  return image;
}

}  // namespace PictureBytes
