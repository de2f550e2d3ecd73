/*
 * Recognises a background picture by its leading bytes and decodes it with the Qt reader for that
 * kind, so the file name's extension plays no part.
 */
#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "app/picture_files.h"
#include "document/thermal_label_settings.h"

namespace {
// Null for any other kind, the empty one included; LoadFromBytes then refuses the picture.
const char* ReaderFormat(const QString& kind) {
  if (kind == u"BMP") return "bmp";
  if (kind == u"JPG") return "jpeg";
  if (kind == u"PNG") return "png";
  if (kind == u"GIF") return "gif";
  return nullptr;
}
}  // namespace

QString PictureKindOfBytes(const QByteArray& bytes) {
  if (bytes.startsWith("BM")) return QStringLiteral("BMP");
  if (bytes.startsWith("\xFF\xD8\xFF")) return QStringLiteral("JPG");
  if (bytes.startsWith("\x89PNG\r\n\x1A\n")) return QStringLiteral("PNG");
  if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return QStringLiteral("GIF");
  return QString();
}

bool TBackgroundPicture::LoadFromBytes(const QByteArray& bytes, const QString& kind) {
  const char* format = ReaderFormat(kind);
  if (!format || bytes.isEmpty()) return false;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // A header announcing an absurd size is refused before a pixel is decoded.
  const QSize size = reader.size();
  // Multiplied in 64 bits: 70000 x 70000 is 4900000000, too large for a 32-bit int. An unknown
  // size passes on to the decoder.
  if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels) return false;
  QImage image = reader.read();
  if (image.isNull()) return false;
  // Assigned only after decoding succeeded, so a failed load keeps the previous picture.
  Data = bytes;
  Kind = kind;
  Image = std::move(image);
  return true;
}

bool TBackgroundPicture::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  return LoadFromBytes(bytes, PictureKindOfBytes(bytes));
}
