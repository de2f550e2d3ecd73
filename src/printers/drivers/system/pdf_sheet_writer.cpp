#include "printers/drivers/system/pdf_sheet_writer.h"

#include <QDateTime>
#include <QIODevice>
#include <QImage>

#include <zlib.h>

#include <cstring>

namespace {

enum class TSampleKind { BlackWhite, Gray, Colour };

// The dots as the image's samples, rows top to bottom: one bit each (1 for white, rows padded
// to whole bytes) when the sheet holds black and white only, one grey byte when it holds grey
// levels only, three colour bytes otherwise.
QByteArray Samples(const QImage& sheet, TSampleKind& kind) {
  const int w = sheet.width();
  const int h = sheet.height();
  QByteArray gray(qsizetype(w) * h, Qt::Uninitialized);
  auto* out = reinterpret_cast<uchar*>(gray.data());
  bool blackWhite = true;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb dot = line[x] | 0xff000000u;
      *out++ = uchar(dot);
      if (dot == 0xffffffffu || dot == 0xff000000u) continue;
      blackWhite = false;
      if (qRed(dot) != qGreen(dot) || qGreen(dot) != qBlue(dot)) {
        kind = TSampleKind::Colour;
        QByteArray colour(qsizetype(w) * h * 3, Qt::Uninitialized);
        auto* rgb = reinterpret_cast<uchar*>(colour.data());
        for (int row = 0; row < h; ++row) {
          const auto* dots = reinterpret_cast<const QRgb*>(sheet.constScanLine(row));
          for (int column = 0; column < w; ++column) {
            *rgb++ = uchar(qRed(dots[column]));
            *rgb++ = uchar(qGreen(dots[column]));
            *rgb++ = uchar(qBlue(dots[column]));
          }
        }
        return colour;
      }
    }
  }
  if (!blackWhite) {
    kind = TSampleKind::Gray;
    return gray;
  }
  kind = TSampleKind::BlackWhite;
  const int bytesPerLine = (w + 7) / 8;
  QByteArray bits(qsizetype(bytesPerLine) * h, '\0');
  const auto* in = reinterpret_cast<const uchar*>(gray.constData());
  auto* packed = reinterpret_cast<uchar*>(bits.data());
  for (int y = 0; y < h; ++y, packed += bytesPerLine)
    for (int x = 0; x < w; ++x)
      if (*in++) packed[x >> 3] |= uchar(0x80 >> (x & 7));
  return bits;
}

// The PDF's run-length encoding: a length byte 0..127 before that many + 1 bytes as they
// are, 257 - n before one byte repeated n (2..128) times, 128 at the end. A sheet is mostly
// long runs of white: this pass costs a fraction of what deflate costs over the raw samples,
// and leaves it a tenth of the bytes.
QByteArray RunLength(const QByteArray& samples) {
  const auto* data = reinterpret_cast<const uchar*>(samples.constData());
  const qsizetype n = samples.size();
  // At worst one length byte per 128 bytes as they are, and the end mark.
  QByteArray packed(n + n / 128 + 2, Qt::Uninitialized);
  auto* out = reinterpret_cast<uchar*>(packed.data());
  qsizetype i = 0;
  while (i < n) {
    qsizetype j = i + 1;
    while (j < n && j - i < 128 && data[j] == data[i]) ++j;
    if (j - i >= 2) {
      *out++ = uchar(257 - (j - i));
      *out++ = data[i];
      i = j;
      continue;
    }
    // Bytes as they are, up to where a run of two begins.
    j = i + 1;
    while (j < n && j - i < 128 && !(j + 1 < n && data[j] == data[j + 1])) ++j;
    *out++ = uchar(j - i - 1);
    std::memcpy(out, data + i, size_t(j - i));
    out += j - i;
    i = j;
  }
  *out++ = 128;
  packed.truncate(out - reinterpret_cast<uchar*>(packed.data()));
  return packed;
}

// Bytes as a zlib stream (the PDF's FlateDecode); empty when zlib fails. After the run lengths
// the fastest level packs within a tenth of the best.
QByteArray Flate(const QByteArray& bytes) {
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) return {};
  QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(qsizetype(stream.total_out));
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : QByteArray();
}

QByteArray Number(double value) {
  QByteArray text = QByteArray::number(value, 'f', 8);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text;
}

// A text string of the document information: UTF-16 with its byte-order mark, in hex.
QByteArray TextString(const QString& text) {
  QByteArray bytes("\xfe\xff", 2);
  for (const QChar c : text) {
    bytes.append(char(c.unicode() >> 8));
    bytes.append(char(c.unicode() & 0xff));
  }
  return '<' + bytes.toHex() + '>';
}

}  // namespace

TPdfSheetWriter::TPdfSheetWriter(QIODevice* device, double dpi, const QString& title, const QString& creator)
    : FDevice(device), FDpi(dpi > 0 ? dpi : 72), FTitle(title), FCreator(creator) {}

int TPdfSheetWriter::NewObject() {
  FOffsets.push_back(-1);
  return static_cast<int>(FOffsets.size());
}

bool TPdfSheetWriter::Write(const QByteArray& bytes) {
  if (FFailed) return false;
  if (FDevice->write(bytes) != bytes.size()) FFailed = true;
  FPosition += bytes.size();
  return !FFailed;
}

bool TPdfSheetWriter::WriteObject(int number, const QByteArray& body) {
  FOffsets[size_t(number - 1)] = FPosition;
  return Write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

bool TPdfSheetWriter::WriteStream(int number, const QByteArray& dictionary, const QByteArray& data) {
  FOffsets[size_t(number - 1)] = FPosition;
  return Write(QByteArray::number(number) + " 0 obj\n<< " + dictionary + " /Length " + QByteArray::number(data.size()) +
               " >>\nstream\n") &&
         Write(data) && Write("\nendstream\nendobj\n");
}

bool TPdfSheetWriter::AddPage(const QImage& picture, double widthPt, double heightPt) {
  if (FFailed || picture.isNull()) return false;
  if (FOffsets.empty()) {
    // The header, and the catalog and document information, which do not wait for the pages.
    NewObject();  // the catalog
    NewObject();  // the page tree, written last
    const int info = NewObject();
    const QByteArray moment = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (!Write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") ||
        !WriteObject(kCatalog, "<< /Type /Catalog /Pages " + QByteArray::number(kPages) + " 0 R >>") ||
        !WriteObject(info, "<< /Title " + TextString(FTitle) + " /Creator " + TextString(FCreator) + " /Producer " +
                               TextString(FCreator) + " /CreationDate (D:" + moment + ") >>"))
      return false;
  }
  const QImage sheet = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
  TSampleKind kind = TSampleKind::BlackWhite;
  const QByteArray flate = Flate(RunLength(Samples(sheet, kind)));
  if (flate.isEmpty()) return false;
  const int image = NewObject();
  const int page = NewObject();
  const int content = NewObject();
  const char* space = kind == TSampleKind::Colour ? "/DeviceRGB" : "/DeviceGray";
  const int bits = kind == TSampleKind::BlackWhite ? 1 : 8;
  if (!WriteStream(image,
                   "/Type /XObject /Subtype /Image /Width " + QByteArray::number(sheet.width()) + " /Height " +
                       QByteArray::number(sheet.height()) + " /ColorSpace " + space + " /BitsPerComponent " +
                       QByteArray::number(bits) + " /Filter [/FlateDecode /RunLengthDecode]",
                   flate))
    return false;
  // A hundredth of a dot short: renderers round a picture's far edge up to the next pixel, and a
  // picture ending exactly on a pixel's edge would be stretched by one dot (and smeared).
  const double w = (sheet.width() - 0.01) * 72.0 / FDpi;
  const double h = (sheet.height() - 0.01) * 72.0 / FDpi;
  const QByteArray draw = "q " + Number(w) + " 0 0 " + Number(h) + " 0 " + Number(heightPt - h) + " cm /Sheet Do Q\n";
  if (!WriteObject(page, "<< /Type /Page /Parent " + QByteArray::number(kPages) + " 0 R /MediaBox [0 0 " +
                             Number(widthPt) + ' ' + Number(heightPt) + "] /Resources << /XObject << /Sheet " +
                             QByteArray::number(image) + " 0 R >> >> /Contents " + QByteArray::number(content) +
                             " 0 R >>") ||
      !WriteStream(content, QByteArray(), draw))
    return false;
  FPageObjects.push_back(page);
  return true;
}

bool TPdfSheetWriter::Finish() {
  if (FFailed) return false;
  if (FOffsets.empty()) return true;  // no page, no document
  QByteArray kids;
  kids.reserve(qsizetype(FPageObjects.size()) * 10);
  for (const int page : FPageObjects) kids += QByteArray::number(page) + " 0 R ";
  if (!WriteObject(kPages, "<< /Type /Pages /Kids [ " + kids + "] /Count " +
                               QByteArray::number(qsizetype(FPageObjects.size())) + " >>"))
    return false;
  const qint64 xref = FPosition;
  QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(FOffsets.size() + 1)) + "\n0000000000 65535 f \n";
  table.reserve(table.size() + qsizetype(FOffsets.size()) * 20);
  for (const qint64 offset : FOffsets) table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  table += "trailer\n<< /Size " + QByteArray::number(qsizetype(FOffsets.size() + 1)) + " /Root " +
           QByteArray::number(kCatalog) + " 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return Write(table);
}
