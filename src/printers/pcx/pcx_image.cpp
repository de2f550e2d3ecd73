#include "printers/pcx/pcx_image.h"

#include <cstring>

#include "base/keyed_exception.h"
#include "base/my_exception.h"
#include "printers/printing_dots.h"

#include <algorithm>

namespace {

constexpr int kPcxMaxRun = 63;
constexpr int MaxHeaderWord = 65535;

// Header fields that every writer sets the same way; the colour map and palette info are the
// caller's.
QByteArray MakeHeader(int bitsPerPixel, int planes, int width, int height, int bytesPerLine) {
  QByteArray header(PCXHeaderSize, '\0');
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = static_cast<char>(bitsPerPixel);
  StorePCXWord(width - 1, header, 8);
  StorePCXWord(height - 1, header, 10);
  header[65] = static_cast<char>(planes);
  StorePCXWord(bytesPerLine, header, 66);
  header[68] = 1;
  return header;
}

void CheckWritable(const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0)
    throw EKeyedException("strPcxBitmapEmpty", {}, QStringLiteral("The bitmap is empty"));
  if (image.width() > MaxHeaderWord + 1 || image.height() > MaxHeaderWord + 1)
    throw EKeyedException(
        "strPcxBitmapTooLarge", {QString::number(image.width()), QString::number(image.height())},
        QStringLiteral("The bitmap is too large for a PCX file (%1 x %2 dots)").arg(image.width()).arg(image.height()));
}

bool DotIsWhite(QRgb pixel) { return 299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel) > 127500; }

// Reading: 16-bit little-endian words and the run-length decoder over a bounded range.
int Word(const QByteArray& data, int position) {
  return static_cast<unsigned char>(data[position]) | (static_cast<unsigned char>(data[position + 1]) << 8);
}

// Decodes plane rows of stride bytes each (the header's bytes per line, never fewer than the
// picture needs). A run that goes past a row's end carries on into the next row, as the
// format's other writers expect.
class TRowDecoder {
 public:
  TRowDecoder(const QByteArray& data, int begin, int end, int stride)
      : FData(data), FPos(begin), FEnd(end), FRow(stride, '\0') {}

  // The next plane row; its first bytes are the picture's.
  const unsigned char* Next() {
    auto* row = reinterpret_cast<unsigned char*>(FRow.data());
    const int width = static_cast<int>(FRow.size());
    int filled = 0;
    while (filled < width) {
      if (FPendingCount == 0) Fetch();
      const int count = std::min(FPendingCount, width - filled);
      std::fill_n(row + filled, count, FPendingValue);
      filled += count;
      FPendingCount -= count;
    }
    return row;
  }

  // Where the coded data read so far ends.
  int Position() const { return FPos; }

 private:
  void Fetch() {
    if (FPos >= FEnd)
      throw EKeyedException("strPcxDataEndsEarly", {}, QStringLiteral("The PCX picture data ends early"));
    const unsigned char code = static_cast<unsigned char>(FData[FPos++]);
    // A byte up to 0xC0 is data itself (0xC0 would be a run of none).
    if (code <= 0xC0) {
      FPendingValue = code;
      FPendingCount = 1;
      return;
    }
    if (FPos >= FEnd)
      throw EKeyedException("strPcxDataEndsEarly", {}, QStringLiteral("The PCX picture data ends early"));
    FPendingValue = static_cast<unsigned char>(FData[FPos++]);
    FPendingCount = code & 0x3F;
  }

  const QByteArray& FData;
  int FPos;
  int FEnd;
  QByteArray FRow;
  unsigned char FPendingValue = 0;
  int FPendingCount = 0;
};

QVector<QRgb> PaletteFrom(const QByteArray& data, int offset, int entries) {
  QVector<QRgb> colours;
  for (int i = 0; i < entries; ++i) {
    const auto at = [&](int k) { return static_cast<unsigned char>(data[offset + 3 * i + k]); };
    colours.append(qRgb(at(0), at(1), at(2)));
  }
  return colours;
}

bool HasPaletteBlock(const QByteArray& data, int codedEnd) {
  return data.size() - codedEnd >= PCXPaletteBlockSize &&
         data[data.size() - PCXPaletteBlockSize] == PCXPaletteSignature;
}

}  // namespace

QByteArray EncodePCXRow(const QByteArray& row) {
  QByteArray out;
  out.reserve(2 * row.size());
  AppendPCXRow(out, reinterpret_cast<const uchar*>(row.constData()), row.size());
  return out;
}

uchar* WritePCXRow(uchar* to, const uchar* row, qsizetype size) {
  qsizetype i = 0;
  while (i < size) {
    const uchar value = row[i];
    int count = 1;
    while (i + count < size && count < kPcxMaxRun && row[i + count] == value) ++count;
    // A lone byte of 0xC0 or above needs its count byte, or a reader would take it for one.
    if (count > 1 || value >= 0xC0) *to++ = uchar(0xC0 | count);
    *to++ = value;
    i += count;
  }
  return to;
}

void AppendPCXRow(QByteArray& out, const uchar* row, qsizetype size) {
  // A byte takes at most two: room for them first, the rest cut off after.
  const qsizetype start = out.size();
  out.resize(start + 2 * size);
  auto* const begin = reinterpret_cast<uchar*>(out.data()) + start;
  out.resize(start + (WritePCXRow(begin, row, size) - begin));
}

void StorePCXWord(int value, QByteArray& data, int position) {
  data[position] = static_cast<char>(value & 0xFF);
  data[position + 1] = static_cast<char>((value >> 8) & 0xFF);
}

QByteArray Bitmap32ToPCXData(const QImage& bitmap) {
  CheckWritable(bitmap);
  // A one-bit bitmap of opaque white and black (what a driver's one-bit graphics are) holds its
  // printing dots as its bits, the bits past a row's last dot aside, which are masked below:
  // its rows are read as they are rather than copied into an image of dots first.
  const QList<QRgb> table = bitmap.format() == QImage::Format_Mono ? bitmap.colorTable() : QList<QRgb>();
  const bool bitsAreDots = table.size() == 2 && table[0] == 0xFFFFFFFFu && table[1] == 0xFF000000u;
  const QImage dots = bitsAreDots ? bitmap : PrintingDots(bitmap, QImage::Format_RGB32, PCXDotPrints);
  const int width = dots.width();
  const int height = dots.height();
  const int bytesPerLine = (width + 7) / 8;
  const uchar lastByteMask = width % 8 == 0 ? uchar(0xFF) : uchar(0xFF << (8 - width % 8));
  QByteArray out = MakeHeader(1, 1, width, height, bytesPerLine);
  // Colour-map entry 1 is white; entry 0 stays black.
  out[19] = out[20] = out[21] = static_cast<char>(0xFF);
  // A byte's code takes at most two: room for every row first, the rest cut off after.
  const qsizetype headerSize = out.size();
  out.resize(headerSize + qsizetype(height) * 2 * bytesPerLine);
  auto* const begin = reinterpret_cast<uchar*>(out.data());
  uchar* to = begin + headerSize;
  QByteArray row(bytesPerLine, '\0');
  auto* white = reinterpret_cast<uchar*>(row.data());
  // A row the same as the one above (a barcode's module line repeats over several dot rows)
  // is the same run-length code: that is copied rather than encoded again.
  const uchar* code = to;
  qsizetype codeSize = 0;
  const uchar* above = nullptr;
  // The rows through one pointer: scanLine would ask on every row whether the image is shared.
  const uchar* const rows = dots.constBits();
  const qsizetype stride = dots.bytesPerLine();
  for (int y = 0; y < height; ++y) {
    const uchar* printing = rows + y * stride;
    if (above && std::memcmp(printing, above, size_t(bytesPerLine)) == 0) {
      std::memcpy(to, code, size_t(codeSize));
      to += codeSize;
      continue;
    }
    above = printing;
    // A PCX bit is 1 for white, so the pad bits past the last dot come out white.
    for (int b = 0; b < bytesPerLine; ++b) white[b] = uchar(~printing[b]);
    white[bytesPerLine - 1] |= uchar(~lastByteMask);
    code = to;
    to = WritePCXRow(to, white, bytesPerLine);
    codeSize = to - code;
  }
  out.resize(to - begin);
  return out;
}

bool PCXDotPrints(QRgb pixel) { return !DotIsWhite(pixel); }

QByteArray BitmapToPCXBuffer(const QImage& bitmap) { return Bitmap32ToPCXData(bitmap); }

QByteArray SavePCXImage(const QImage& image) {
  CheckWritable(image);
  const int width = image.width();
  const int height = image.height();
  if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
    const QImage mono = image.convertToFormat(QImage::Format_Mono);
    const int bytesPerLine = (width + 7) / 8;
    QByteArray out = MakeHeader(1, 1, width, height, bytesPerLine);
    const QVector<QRgb> table = mono.colorTable();
    for (int i = 0; i < 2; ++i) {
      const QRgb colour = i < table.size() ? table[i] : (i == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      out[16 + 3 * i] = static_cast<char>(qRed(colour));
      out[17 + 3 * i] = static_cast<char>(qGreen(colour));
      out[18 + 3 * i] = static_cast<char>(qBlue(colour));
    }
    for (int y = 0; y < height; ++y) AppendPCXRow(out, mono.constScanLine(y), bytesPerLine);
    return out;
  }
  if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Grayscale8) {
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    QByteArray out = MakeHeader(8, 1, width, height, width);
    for (int y = 0; y < height; ++y) AppendPCXRow(out, indexed.constScanLine(y), width);
    QByteArray palette(PCXPaletteBlockSize, '\0');
    palette[0] = PCXPaletteSignature;
    const QVector<QRgb> table = indexed.colorTable();
    for (int i = 0; i < std::min<int>(256, table.size()); ++i) {
      palette[1 + 3 * i] = static_cast<char>(qRed(table[i]));
      palette[2 + 3 * i] = static_cast<char>(qGreen(table[i]));
      palette[3 + 3 * i] = static_cast<char>(qBlue(table[i]));
    }
    return out + palette;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QByteArray out = MakeHeader(8, 3, width, height, width);
  QByteArray red(width, '\0'), green(width, '\0'), blue(width, '\0');
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      red[x] = static_cast<char>(qRed(line[x]));
      green[x] = static_cast<char>(qGreen(line[x]));
      blue[x] = static_cast<char>(qBlue(line[x]));
    }
    out.append(EncodePCXRow(red));
    out.append(EncodePCXRow(green));
    out.append(EncodePCXRow(blue));
  }
  return out;
}

QImage LoadPCXImage(const QByteArray& data) {
  if (data.size() < PCXHeaderSize)
    throw EKeyedException("strPcxHeaderIncomplete", {}, QStringLiteral("The PCX file header is incomplete"));
  if (data[0] != 10)
    throw EKeyedException("strPcxBadIdentification", {},
                          QStringLiteral("Illegal identification byte in PCX file header"));
  if (data[1] != 5)
    throw EKeyedException("strPcxOldVersion", {},
                          QStringLiteral("Only PC Paintbrush (plus) V3.0 and higher are supported"));
  const int width = Word(data, 8) - Word(data, 4) + 1;
  const int height = Word(data, 10) - Word(data, 6) + 1;
  if (width <= 0) throw EKeyedException("strPcxBadWidth", {}, QStringLiteral("Illegal width entry in PCX file header"));
  if (height <= 0)
    throw EKeyedException("strPcxBadHeight", {}, QStringLiteral("Illegal height entry in PCX file header"));
  if (width > MaxPCXReadWidth)
    throw EKeyedException("strPcxTooWide", {}, QStringLiteral("Width of PCX image is too large to handle"));
  const int bits = static_cast<unsigned char>(data[3]);
  const int planes = static_cast<unsigned char>(data[65]);
  const bool oneBit = bits == 1 && planes == 1;
  const bool eightBit = bits == 8 && planes == 1;
  const bool trueColour = bits == 8 && planes == 3;
  if (!oneBit && !eightBit && !trueColour)
    throw EKeyedException("strPcxUnsupported", {}, QStringLiteral("Unsupported PCX format"));

  // 8-bit pictures end with the palette block, which is not coded data.
  int codedEnd = data.size();
  if (eightBit) {
    if (data.size() - PCXHeaderSize < PCXPaletteBlockSize ||
        data[data.size() - PCXPaletteBlockSize] != PCXPaletteSignature)
      throw EKeyedException("strPcxBadPaletteSignature", {}, QStringLiteral("Invalid palette signature found"));
    codedEnd = data.size() - PCXPaletteBlockSize;
  }
  const int needed = oneBit ? (width + 7) / 8 : width;
  TRowDecoder decoder(data, PCXHeaderSize, codedEnd, std::max(needed, Word(data, 66)));

  if (oneBit) {
    QImage image(width, height, QImage::Format_Mono);
    for (int y = 0; y < height; ++y) std::copy_n(decoder.Next(), needed, image.scanLine(y));
    // A trailing palette block gives the two colours; files without one (what every 1-bit
    // writer makes) use the header's colour map.
    image.setColorTable(HasPaletteBlock(data, decoder.Position()) ? PaletteFrom(data, data.size() - 768, 2)
                                                                  : PaletteFrom(data, 16, 2));
    return image;
  }
  if (eightBit) {
    QImage image(width, height, QImage::Format_Indexed8);
    for (int y = 0; y < height; ++y) std::copy_n(decoder.Next(), width, image.scanLine(y));
    image.setColorTable(PaletteFrom(data, data.size() - 768, 256));
    return image;
  }
  QImage image(width, height, QImage::Format_RGB32);
  QByteArray red(width, '\0'), green(width, '\0');
  for (int y = 0; y < height; ++y) {
    std::copy_n(decoder.Next(), width, red.data());
    std::copy_n(decoder.Next(), width, green.data());
    const unsigned char* blue = decoder.Next();
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = qRgb(static_cast<unsigned char>(red[x]), static_cast<unsigned char>(green[x]), blue[x]);
  }
  return image;
}
