#include "printers/drivers/system/pdf_sheet_writer.h"

#include <QDateTime>
#include <QIODevice>
#include <QImage>

#include <zlib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Outside the anonymous namespace: the pages below hold one, and their buffers are named in
// the header, so they have external linkage.
enum class TPdfSampleKind { BlackWhite, Gray, Colour };

// One page's samples and their encoding. Two are kept from sheet to sheet, one filled while
// the other is encoded: fresh buffers for every sheet cost the system new pages each time,
// more than the encoding itself.
struct TPdfPage {
  std::vector<uchar> whiteRows, gray, bits, colour, packed, flate;
  const std::vector<uchar>* samples = nullptr;
  qsizetype flateSize = 0;
  TPdfSampleKind kind = TPdfSampleKind::BlackWhite;
  int width = 0;
  int height = 0;
  qsizetype rowBytes = 0;
  double widthPt = 0;
  double heightPt = 0;
  bool encoded = false;
};

// The pages and the thread that run-length encodes and deflates one page while the next sheet
// is drawn and read. The thread touches only the page it was handed and the deflate state;
// the device is written by the writer's own thread, a page behind.
struct TPdfSheetBuffers {
  TPdfPage pages[2];
  int next = 0;                 // the page the next sheet's samples go to
  TPdfPage* pending = nullptr;  // handed to the thread, not yet written
  z_stream stream{};
  bool streamReady = false;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;  // the thread has a page, or is to stop
  std::condition_variable done;  // the thread is through with its page
  TPdfPage* job = nullptr;       // the page the thread encodes, null when it has none
  bool stop = false;

  TPdfSheetBuffers() = default;
  TPdfSheetBuffers(const TPdfSheetBuffers&) = delete;
  TPdfSheetBuffers& operator=(const TPdfSheetBuffers&) = delete;
  ~TPdfSheetBuffers() {
    if (thread.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
      }
      wake.notify_one();
      thread.join();  // after the page it has, if any
    }
    if (streamReady) deflateEnd(&stream);
  }
  void Encode(TPdfPage& page);
  void Hand(TPdfPage& page) {
    pending = &page;
    if (!thread.joinable()) {
      try {
        thread = std::thread([this] { Work(); });
      } catch (const std::system_error&) {
        Encode(page);  // no thread to be had: encoded here, as it comes
        return;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      job = &page;
    }
    wake.notify_one();
  }
  void WaitForThread() {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [this] { return job == nullptr; });
  }
  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return job != nullptr || stop; });
      if (!job) return;
      TPdfPage* page = job;
      lock.unlock();
      Encode(*page);
      lock.lock();
      job = nullptr;
      done.notify_one();
    }
  }
};

namespace {

// What the dots of one row hold: only white, only black and white, only grey levels, colour.
// Black and white is grey with the blue level 0 or 255 ((blue + 1) & 0xfe is 0 for those only),
// grey is red = green = blue (the two upper bytes of the colour equal the two lower ones).
enum class TRowKind { White, BlackWhite, Gray, Colour };

// The kind of one row, and its blue levels, a byte a dot (the grey levels when it is grey), in
// the same pass: the sheet is larger than the processor's nearest caches and is read once.
TRowKind ReadRow(const QRgb* line, int w, uchar* blues) {
  quint32 notWhite = 0, notBlackWhite = 0, notGray = 0;
  int x = 0;
#ifdef __SSE2__
  // Sixteen dots at a time: the same sums without a branch per dot.
  const __m128i colour = _mm_set1_epi32(0xffffff);
  const __m128i low = _mm_set1_epi32(0xffff);
  const __m128i blue = _mm_set1_epi32(0xff);
  const __m128i one = _mm_set1_epi32(1);
  const __m128i twoTo254 = _mm_set1_epi32(0xfe);
  __m128i anyNotWhite = _mm_setzero_si128(), anyNotGray = _mm_setzero_si128(), anyNotBw = _mm_setzero_si128();
  const auto four = [&](int at) {
    const __m128i dots = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at)), colour);
    anyNotWhite = _mm_or_si128(anyNotWhite, _mm_xor_si128(dots, colour));
    anyNotGray =
        _mm_or_si128(anyNotGray, _mm_xor_si128(_mm_and_si128(_mm_srli_epi32(dots, 8), low), _mm_and_si128(dots, low)));
    const __m128i blues4 = _mm_and_si128(dots, blue);
    anyNotBw = _mm_or_si128(anyNotBw, _mm_and_si128(_mm_add_epi32(blues4, one), twoTo254));
    return blues4;
  };
  const __m128i allOnes = _mm_set1_epi32(-1);
  for (; x + 16 <= w; x += 16) {
    // Sixteen white dots, most of a sheet, need no sums.
    const auto* at = reinterpret_cast<const __m128i*>(line + x);
    const __m128i all = _mm_and_si128(_mm_and_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                      _mm_and_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, colour), colour)) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(blues + x), allOnes);
      continue;
    }
    const __m128i a = four(x), b = four(x + 4), c = four(x + 8), d = four(x + 12);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(blues + x),
                     _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  }
  const auto any = [](__m128i v) {
    return quint32(_mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) != 0xffff);
  };
  notWhite = any(anyNotWhite);
  notGray = any(anyNotGray);
  notBlackWhite = any(anyNotBw);
#endif
  for (; x < w; ++x) {
    const quint32 dot = line[x] & 0xffffffu;
    blues[x] = uchar(dot);
    notWhite |= dot ^ 0xffffffu;
    notGray |= ((dot >> 8) & 0xffffu) ^ (dot & 0xffffu);
    notBlackWhite |= ((dot & 0xffu) + 1) & 0xfeu;
  }
  if (!notWhite) return TRowKind::White;
  if (notGray) return TRowKind::Colour;
  return notBlackWhite ? TRowKind::Gray : TRowKind::BlackWhite;
}

// One row of levels 0 and 255 as bits, eight to a byte, 1 for white, the last byte's unused
// bits 0.
void PackBits(const uchar* levels, int w, uchar* out) {
  int x = 0;
#ifdef __SSE2__
  // movemask gives the first dot the lowest bit; the format wants it the highest.
  static constexpr auto kReversed = [] {
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i)
      for (int bit = 0; bit < 8; ++bit)
        if (i & (1 << bit)) table[size_t(i)] |= uchar(0x80 >> bit);
    return table;
  }();
  for (; x + 16 <= w; x += 16) {
    const int black = _mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + x)), _mm_setzero_si128()));
    const int whiteBits = ~black & 0xffff;
    *out++ = kReversed[size_t(whiteBits & 0xff)];
    *out++ = kReversed[size_t(whiteBits >> 8)];
  }
#endif
  for (; x < w; x += 8) {
    uchar byte = 0;
    for (int k = 0; k < 8 && x + k < w; ++k) byte |= uchar(uchar(levels[x + k] ? 1 : 0) << (7 - k));
    *out++ = byte;
  }
}

// The dots as the image's samples, rows top to bottom: one bit each (1 for white, rows padded
// to whole bytes) when the sheet holds black and white only, one grey byte when it holds grey
// levels only, three colour bytes otherwise. The sheet is read once for its depth and its grey
// bytes together; black and white rows are packed from those, a white row filled whole.
const std::vector<uchar>& Samples(const QImage& sheet, int firstInked, int endInked, TPdfSampleKind& kind,
                                  TPdfPage& buffers) {
  const int w = sheet.width();
  const int h = sheet.height();
  std::vector<uchar>& white = buffers.whiteRows;
  white.assign(size_t(h), 1);
  std::vector<uchar>& gray = buffers.gray;
  gray.resize(size_t(w) * size_t(h));
  // The rows no object touched are white without reading them.
  std::memset(gray.data(), 0xff, size_t(w) * size_t(firstInked));
  std::memset(gray.data() + size_t(w) * size_t(endInked), 0xff, size_t(w) * size_t(h - endInked));
  auto* grayRow = gray.data() + size_t(w) * size_t(firstInked);
  kind = TPdfSampleKind::BlackWhite;
  for (int y = firstInked; y < endInked; ++y, grayRow += w) {
    white[size_t(y)] = 0;
    switch (ReadRow(reinterpret_cast<const QRgb*>(sheet.constScanLine(y)), w, grayRow)) {
      case TRowKind::White:
        white[size_t(y)] = 1;
        break;
      case TRowKind::BlackWhite:
        break;
      case TRowKind::Gray:
        kind = TPdfSampleKind::Gray;
        break;
      case TRowKind::Colour:
        kind = TPdfSampleKind::Colour;
        break;
    }
    if (kind == TPdfSampleKind::Colour) break;
  }
  if (kind == TPdfSampleKind::Gray) return gray;
  if (kind == TPdfSampleKind::BlackWhite) {
    const int bytesPerLine = (w + 7) / 8;
    std::vector<uchar>& bits = buffers.bits;
    bits.resize(size_t(bytesPerLine) * size_t(h));
    auto* out = bits.data();
    const uchar* levels = gray.data();
    for (int y = 0; y < h; ++y, out += bytesPerLine, levels += w) {
      if (white[size_t(y)]) {
        std::memset(out, 0xff, size_t(w / 8));
        if (w % 8) out[bytesPerLine - 1] = uchar(0xff00u >> (w % 8));
      } else {
        PackBits(levels, w, out);
      }
    }
    return bits;
  }
  // Colour: every row again, white ones included.
  std::vector<uchar>& colour = buffers.colour;
  colour.resize(size_t(w) * size_t(h) * 3);
  auto* rgb = colour.data();
  for (int y = 0; y < h; ++y) {
    const auto* dots = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      *rgb++ = uchar(qRed(dots[x]));
      *rgb++ = uchar(qGreen(dots[x]));
      *rgb++ = uchar(qBlue(dots[x]));
    }
  }
  return colour;
}

// The PDF's run-length encoding of the bytes from..end into out: a length byte 0..127 before
// that many + 1 bytes as they are, 257 - n before one byte repeated n (2..128) times. A sheet is
// mostly long runs of white: this pass costs a fraction of what deflate costs over the raw
// samples, and leaves it a tenth of the bytes. A whole run of 128 is found by one comparison of
// the bytes with themselves one further on (memcmp compares many at a time).
uchar* RunLengthOf(const uchar* data, qsizetype n, uchar* out) {
  qsizetype i = 0;
  while (i < n) {
    // The ends first: where they differ (text, bars) the call is not made.
    if (i + 128 <= n && data[i] == data[i + 1] && data[i] == data[i + 127] &&
        std::memcmp(data + i, data + i + 1, 127) == 0) {
      *out++ = uchar(257 - 128);
      *out++ = data[i];
      i += 128;
      continue;
    }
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
  return out;
}

// The samples run-length encoded row by row into packed, and 128 at the end; returns the
// number of bytes. A row the same as the one above (a barcode's rows, white margins) repeats
// that row's encoding instead of being encoded again; runs end with their row, which costs a
// few bytes a sheet. packed only grows: made smaller, it would be filled with zeros again
// each time it grows back.
qsizetype RunLength(const std::vector<uchar>& samples, qsizetype rowBytes, std::vector<uchar>& packed) {
  const qsizetype rows = rowBytes > 0 ? qsizetype(samples.size()) / rowBytes : 0;
  // At worst four bytes for three: one as it is (two) before a run of two (two); and the end mark.
  const size_t bound = size_t(rows * (rowBytes + (rowBytes + 2) / 3 + 1) + 1);
  if (packed.size() < bound) packed.resize(bound);
  uchar* out = packed.data();
  const uchar* row = samples.data();
  const uchar* above = nullptr;
  uchar* aboveCode = nullptr;
  qsizetype aboveCodeSize = 0;
  for (qsizetype y = 0; y < rows; ++y, row += rowBytes) {
    if (above && std::memcmp(row, above, size_t(rowBytes)) == 0) {
      std::memcpy(out, aboveCode, size_t(aboveCodeSize));
      aboveCode = out;
      out += aboveCodeSize;
    } else {
      aboveCode = out;
      out = RunLengthOf(row, rowBytes, out);
      aboveCodeSize = out - aboveCode;
    }
    above = row;
  }
  *out++ = 128;
  return out - packed.data();
}

// Bytes as a zlib stream (the PDF's FlateDecode) into out; false when zlib fails. After the run
// lengths the fastest level packs within a tenth of the best. The stream is set up once and
// reset for each sheet, which packs the same bytes as a fresh one.
// out only grows, as packed does; outSize is the number of bytes.
bool Flate(const uchar* bytes, qsizetype n, z_stream& stream, bool& streamReady, std::vector<uchar>& out,
           qsizetype& outSize) {
  if (!streamReady) {
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) return false;
    streamReady = true;
  } else if (deflateReset(&stream) != Z_OK) {
    return false;
  }
  const size_t bound = size_t(deflateBound(&stream, uLong(n)));
  if (out.size() < bound) out.resize(bound);
  stream.next_in = const_cast<Bytef*>(bytes);
  stream.avail_in = uInt(n);
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  const int result = deflate(&stream, Z_FINISH);
  outSize = qsizetype(stream.total_out);
  return result == Z_STREAM_END;
}

QByteArray PdfNumber(double value) {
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

void TPdfSheetBuffers::Encode(TPdfPage& page) {
  const qsizetype packed = RunLength(*page.samples, page.rowBytes, page.packed);
  page.encoded = Flate(page.packed.data(), packed, stream, streamReady, page.flate, page.flateSize);
}

TPdfSheetWriter::TPdfSheetWriter(QIODevice* device, double dpi, const QString& title, const QString& creator)
    : FDevice(device),
      FDpi(dpi > 0 ? dpi : 72),
      FTitle(title),
      FCreator(creator),
      FBuffers(std::make_unique<TPdfSheetBuffers>()) {}

// The page still with the thread is dropped: a document not finished is abandoned.
TPdfSheetWriter::~TPdfSheetWriter() = default;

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

bool TPdfSheetWriter::AddPage(const QImage& picture, double widthPt, double heightPt, const QRect& inked) {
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
  // The sheet is read here, so the caller may draw the next one into it when this returns; its
  // samples are encoded by the thread while the next sheet is drawn.
  TPdfSheetBuffers& buffers = *FBuffers;
  TPdfPage& page = buffers.pages[buffers.next];
  buffers.next ^= 1;
  const QRect rows = inked.intersected(sheet.rect());
  const int firstInked = rows.isEmpty() ? 0 : rows.top();
  const int endInked = rows.isEmpty() ? 0 : rows.bottom() + 1;
  page.samples = &Samples(sheet, firstInked, endInked, page.kind, page);
  page.width = sheet.width();
  page.height = sheet.height();
  page.rowBytes = page.kind == TPdfSampleKind::BlackWhite ? (page.width + 7) / 8
                  : page.kind == TPdfSampleKind::Gray     ? page.width
                                                          : page.width * 3;
  page.widthPt = widthPt;
  page.heightPt = heightPt;
  if (!WritePending()) return false;
  buffers.Hand(page);
  ++FPages;
  return true;
}

bool TPdfSheetWriter::WritePending() {
  TPdfSheetBuffers& buffers = *FBuffers;
  if (!buffers.pending) return !FFailed;
  buffers.WaitForThread();
  const TPdfPage& page = *buffers.pending;
  buffers.pending = nullptr;
  if (FFailed) return false;
  if (!page.encoded) return !(FFailed = true);
  // The device takes the deflated bytes where they are.
  const QByteArray flate = QByteArray::fromRawData(reinterpret_cast<const char*>(page.flate.data()), page.flateSize);
  const int image = NewObject();
  const int pageObject = NewObject();
  const int content = NewObject();
  const char* space = page.kind == TPdfSampleKind::Colour ? "/DeviceRGB" : "/DeviceGray";
  const int bits = page.kind == TPdfSampleKind::BlackWhite ? 1 : 8;
  if (!WriteStream(image,
                   "/Type /XObject /Subtype /Image /Width " + QByteArray::number(page.width) + " /Height " +
                       QByteArray::number(page.height) + " /ColorSpace " + space + " /BitsPerComponent " +
                       QByteArray::number(bits) + " /Filter [/FlateDecode /RunLengthDecode]",
                   flate))
    return false;
  // A hundredth of a dot short: renderers round a picture's far edge up to the next pixel, and a
  // picture ending exactly on a pixel's edge would be stretched by one dot (and smeared).
  const double w = (page.width - 0.01) * 72.0 / FDpi;
  const double h = (page.height - 0.01) * 72.0 / FDpi;
  const QByteArray draw =
      "q " + PdfNumber(w) + " 0 0 " + PdfNumber(h) + " 0 " + PdfNumber(page.heightPt - h) + " cm /Sheet Do Q\n";
  if (!WriteObject(pageObject, "<< /Type /Page /Parent " + QByteArray::number(kPages) + " 0 R /MediaBox [0 0 " +
                                   PdfNumber(page.widthPt) + ' ' + PdfNumber(page.heightPt) +
                                   "] /Resources << /XObject << /Sheet " + QByteArray::number(image) +
                                   " 0 R >> >> /Contents " + QByteArray::number(content) + " 0 R >>") ||
      !WriteStream(content, QByteArray(), draw))
    return false;
  FPageObjects.push_back(pageObject);
  return true;
}

bool TPdfSheetWriter::Finish() {
  if (FFailed) return false;
  if (FOffsets.empty()) return true;  // no page, no document
  if (!WritePending()) return false;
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
