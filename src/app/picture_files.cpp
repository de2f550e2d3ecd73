#include "app/picture_files.h"

#include "app/bitmap_rotation.h"
#include "app/file_routines.h"
#include "app/language.h"
#include "app/mono_bitmap.h"
#include "base/keyed_exception.h"
#include "base/my_exception.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <atomic>

namespace {
quint16 Word(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

quint32 DoubleWord(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

// An SVG document: optional byte-order mark and blanks, then an XML declaration, a comment, a
// document type or the svg element itself, and an svg element near the start.
bool LooksLikeSvg(const QByteArray& bytes) {
  QByteArray head = bytes.left(4096);
  if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
  head = head.trimmed();
  if (!head.startsWith("<?xml") && !head.startsWith("<svg") && !head.startsWith("<!--") &&
      !head.startsWith("<!DOCTYPE"))
    return false;
  return head.contains("<svg");
}

const char* ReaderFormat(TGraphicKind kind) {
  switch (kind) {
    case gkTIFF:
      return "tiff";
    case gkBMP:
      return "bmp";
    case gkJPEG:
      return "jpeg";
    case gkPNG:
      return "png";
    case gkGIF:
      return "gif";
    case gkSVG:
      return "svg";
    case gkIcon:
      return "ico";
    case gkPCX:
      return "pcx";
    default:
      return nullptr;
  }
}

// A PCX file header: manufacturer 0Ah, version 0-5, run-length coding, a bit depth PCX knows.
bool LooksLikePCX(const QByteArray& bytes) {
  const auto at = [&](int i) { return static_cast<uchar>(bytes.at(i)); };
  return at(0) == 0x0A && at(1) <= 5 && at(1) != 1 && at(2) == 1 &&
         (at(3) == 1 || at(3) == 2 || at(3) == 4 || at(3) == 8);
}

// Width and height a PCX header announces (window corners, inclusive).
QSize PCXAnnouncedSize(const QByteArray& bytes) {
  if (bytes.size() < 12) return QSize();
  return QSize(int(Word(bytes, 8)) - int(Word(bytes, 4)) + 1, int(Word(bytes, 10)) - int(Word(bytes, 6)) + 1);
}

// Installed once at start-up, read by every load after.
std::atomic<TPictureDecoder> PCXDecoder{nullptr};

TPixelFormat PixelFormatOf(const QByteArray& bytes, TGraphicKind kind) {
  if (kind == gkPCX) {
    const int bits = static_cast<uchar>(bytes.at(3)) * static_cast<uchar>(bytes.at(65));
    return bits == 1 ? pf1bit : bits == 8 ? pf8bit : pf24bit;
  }
  if (kind == gkBMP && bytes.size() >= 30) {
    switch (Word(bytes, 28)) {
      case 1:
        return pf1bit;
      case 4:
        return pf4bit;
      case 8:
        return pf8bit;
      case 16:
        return pf16bit;
      case 32:
        return pf32bit;
      default:
        return pf24bit;
    }
  }
  // The PNG header chunk: bit depth at 24, colour type at 25 (0 is greyscale).
  if (kind == gkPNG && static_cast<uchar>(bytes.at(24)) == 1 && static_cast<uchar>(bytes.at(25)) == 0) return pf1bit;
  return pf24bit;
}

[[noreturn]] void Refuse(const char* key, const QString& detail) {
  throw EMyException(GetLangText(key) + u' ' + detail);
}

// Opaque on white: transparent parts of a picture print as the paper.
QImage OnWhite(const QImage& image) {
  QImage result(image.size(), QImage::Format_ARGB32);
  result.fill(Qt::white);
  QPainter painter(&result);
  painter.drawImage(0, 0, image);
  return result;
}
}  // namespace

bool FindGraphicClassBySignature(const QByteArray& bytes, TGraphicKind& kind) {
  kind = gkNone;
  if (bytes.size() < GraphicSignatureSize) return false;
  const quint16 first = Word(bytes, 0);
  const quint16 second = Word(bytes, 2);
  if (first == 0x4949 && second == 42)
    kind = gkTIFF;
  else if (first == 0x4D42)
    kind = gkBMP;
  else if (first == 0x4D4D && second == 0x2A00)
    kind = gkTIFF;
  else if (first == 0xD8FF)
    kind = gkJPEG;
  else if (DoubleWord(bytes, 0) == 0x474E5089 && DoubleWord(bytes, 4) == 0x0A1A0A0D)
    kind = gkPNG;
  else if (DoubleWord(bytes, 0) == 0x9AC6CDD7 || (DoubleWord(bytes, 0) == 1 && DoubleWord(bytes, 40) == 0x464D4520))
    kind = gkMetafile;
  else if (bytes.startsWith("GIF"))
    kind = gkGIF;
  else if (LooksLikeSvg(bytes))
    kind = gkSVG;
  else if (LooksLikePCX(bytes))
    kind = gkPCX;
  else if (second == 1)
    kind = gkIcon;
  return kind != gkNone;
}

QString GraphicKindName(TGraphicKind kind) {
  if (kind == gkMetafile) return QStringLiteral("wmf");
  const char* format = ReaderFormat(kind);
  return format ? QString::fromLatin1(format) : QString();
}

namespace {

// An uncompressed BMP whose pixel rows reach past the end of its bytes: the reader would make
// the whole declared picture out of a few bytes (a damaged file, or one built to do so). The
// header's fields are whatever the file says: each is held against the size of the data
// before it takes part in a product, so no arithmetic on them can overflow.
bool BmpRowsMissing(const QByteArray& bytes) {
  if (bytes.size() < 34) return true;
  const auto at = [&bytes](int offset, int size) {
    qint64 value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
  };
  const qint64 compression = at(30, 4);
  if (compression != 0 && compression != 3) return false;  // run-length data says its own length
  const qint64 dataSize = bytes.size();
  const qint64 pixelOffset = at(10, 4);                       // below 2^32
  const qint64 width = qint32(at(18, 4));                     // below 2^31
  const qint64 height = std::abs(qint64(qint32(at(22, 4))));  // at most 2^31
  const qint64 bitsPerPixel = at(28, 2);                      // below 2^16
  if (width <= 0) return false;
  if (pixelOffset > dataSize) return true;
  if (bitsPerPixel > 0 && width > dataSize * 8) return height > 0;  // not one row fits
  // width < 2^31 and bitsPerPixel < 2^16: the row's bits stay below 2^47.
  const qint64 stride = ((width * bitsPerPixel + 31) / 32) * 4;
  // stride × height > the bytes after the offset, asked without multiplying.
  return height > 0 && stride > (dataSize - pixelOffset) / height;
}

// A PNG chunk whose stated length reaches past the end of the bytes: the decoder would set
// that much memory aside (up to 2 GB) before finding the data missing.
bool PngChunkPastEnd(const QByteArray& bytes) {
  qint64 at = 8;  // after the signature
  while (at + 8 <= bytes.size()) {
    const qint64 length = qFromBigEndian<quint32>(bytes.constData() + at);
    if (at + 12 + length > bytes.size()) return true;
    if (bytes.mid(at + 4, 4) == "IEND") return false;
    at += 12 + length;
  }
  return false;
}

}  // namespace

void RegisterPictureDecoder(TGraphicKind kind, TPictureDecoder decoder) {
  if (kind == gkPCX) PCXDecoder.store(decoder);
}

bool LoadBitmap32FromBytes(const QByteArray& bytes, TDecodedPicture& picture) {
  TGraphicKind kind = gkNone;
  if (!FindGraphicClassBySignature(bytes, kind)) return false;
  if (kind == gkMetafile) Refuse("strPictureIsMetafile", QString());
  if (kind == gkBMP && BmpRowsMissing(bytes)) Refuse("strPictureUnreadable", QStringLiteral("BMP"));
  if (kind == gkPNG && PngChunkPastEnd(bytes)) Refuse("strPictureUnreadable", QStringLiteral("PNG"));
  if (kind == gkPCX) {
    const TPictureDecoder decoder = PCXDecoder.load();
    if (!decoder) Refuse("strPictureUnreadable", QStringLiteral("PCX"));
    const QSize size = PCXAnnouncedSize(bytes);
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels)
      Refuse("strPictureTooLarge", QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
    QImage image;
    try {
      image = decoder(bytes);
    } catch (const EKeyedException& e) {
      Refuse("strPictureUnreadable", QStringLiteral("PCX: ") + KeyedMessage(e));
    } catch (const EMyException& e) {
      Refuse("strPictureUnreadable", QStringLiteral("PCX: ") + e.Message());
    }
    picture.Bitmap32 = OnWhite(image);
    picture.PixelFormat = PixelFormatOf(bytes, kind);
    picture.Kind = kind;
    return true;
  }
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, ReaderFormat(kind));
  reader.setAutoTransform(false);
  // The header alone tells the size: an absurd one is refused before a pixel is decoded.
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels)
    Refuse("strPictureTooLarge", QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
  QImage image;
  if (!reader.read(&image) || image.isNull())
    Refuse("strPictureUnreadable", GraphicKindName(kind).toUpper() + QStringLiteral(": ") + reader.errorString());
  if (qint64(image.width()) * image.height() > MaxPicturePixels)
    Refuse("strPictureTooLarge", QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));
  picture.Bitmap32 = OnWhite(image);
  picture.PixelFormat = PixelFormatOf(bytes, kind);
  picture.Kind = kind;
  return true;
}

bool LoadBitmap32FromFile(const QString& fileName, TDecodedPicture& picture) {
  return LoadBitmap32FromBytes(ReadWholeFile(fileName), picture);
}

QByteArray SaveBitmap32AsPng(const QImage& bitmap) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setCompression(9);
  writer.write(bitmap);
  return bytes;
}

QByteArray ConvertStreamToPng(const QByteArray& bytes) {
  TGraphicKind kind = gkNone;
  if (!FindGraphicClassBySignature(bytes, kind) || kind != gkBMP) return bytes;
  QImage image;
  if (!image.loadFromData(bytes, "bmp")) return bytes;
  return SaveBitmap32AsPng(image);
}

int BytesPerScanline(int pixels, int bitsPerPixel, int alignment) {
  --alignment;
  return ((pixels * bitsPerPixel + alignment) & ~alignment) / 8;
}

QList<QRgb> CreateTwoColorPalette(QRgb color) {
  return {qRgb(qRed(color), qGreen(color), qBlue(color)), qRgb(255, 255, 255)};
}

bool TurnsOneBitDeep(int angle, bool colorSupport) {
  return !colorSupport && angle % 90 == 0 && (angle % 360 != 0 || angle == 0);
}

QImage RotateMonoBitmap(const QImage& bitmap, int angle, bool colorSupport) {
  int degrees = angle % 360;
  if (degrees < 0) degrees += 360;
  if (!TurnsOneBitDeep(angle, colorSupport))
    return RotateBitmap32(bitmap.convertToFormat(QImage::Format_ARGB32), true, angle);
  // One bit per pixel, white 0 and black 1 (the nearest of the two for other colours), turned
  // on packed rows.
  return TurnMonoBitmap(MonoByGreyLevel(bitmap), degrees);
}

QImage::Format ImageFormatOf(TPixelFormat format) {
  switch (format) {
    case pf1bit:
      return QImage::Format_Mono;
    case pf4bit:
    case pf8bit:
      return QImage::Format_Indexed8;
    case pf15bit:
      return QImage::Format_RGB555;
    case pf16bit:
      return QImage::Format_RGB16;
    case pf32bit:
      return QImage::Format_ARGB32;
    default:
      return QImage::Format_RGB888;
  }
}
