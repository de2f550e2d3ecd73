/*
 * Encodes bytes as PDF417 codewords and lays them out as a matrix of modules. Encode chooses a
 * compaction mode, whose encoder packs the data and settles the row count; Finish then adds
 * padding, the macro block, the length and the error correction. Matrix and the size methods read
 * the columns, rows and codewords that the last encoding left behind. For data split over several
 * symbols, PDFPointerNextData carries the offset where each segment starts, so segments have to be
 * encoded in ascending order.
 */
#include "barcodes/pdf417/pdf417.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include "base/my_exception.h"

#include "barcodes/pdf417/pdf417_patterns.h"
#include "barcodes/pdf417/reed_solomon_929.h"
#include "barcodes/pdf417/text_compaction.h"

namespace {
// Widths alternate dark and light, beginning dark. They add up to 17 modules for the start and 18
// for the stop, the figures ModulesPerRow counts with.
constexpr int kStartWidths[8] = {8, 1, 1, 1, 1, 1, 1, 3};
constexpr int kStopWidths[9] = {7, 1, 1, 3, 1, 1, 1, 2, 1};

[[noreturn]] void Fail(const QString& text) { throw EMyException(text); }

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// The cells of 8 modules, one byte each, for every byte of a pattern (most significant bit
// first in memory), so a codeword is written 8 modules at a time.
constexpr std::array<uint64_t, 256> kByteCells = [] {
  std::array<uint64_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned i = 0; i < 8; ++i) t[v] |= uint64_t((v >> (7 - i)) & 1u) << (8 * i);
  return t;
}();

// Writes the 17-module pattern of a codeword into a row; returns the next column.
int PutCodeword(uint8_t* row, int x, uint32_t pattern) {
  static_assert(std::endian::native == std::endian::little, "kByteCells is laid out for little-endian words");
  // Bit 16 is the leftmost module and is written alone, leaving 16 that fit two copies of eight
  // cells.
  row[x] = uint8_t((pattern >> 16) & 1u);
  std::memcpy(row + x + 1, &kByteCells[(pattern >> 8) & 0xFFu], 8);
  std::memcpy(row + x + 9, &kByteCells[pattern & 0xFFu], 8);
  return x + 17;
}

int PutWidths(uint8_t* row, int x, const int* widths, int count) {
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < widths[i]; ++k, ++x) row[x] = uint8_t(i % 2 == 0);
  return x;
}
}  // namespace

std::vector<int> PDF417NumericGroup(const QByteArray& digits) {
  // Long division of the decimal string "1" + digits by 900, repeated.
  std::vector<int> number;
  // The leading 1 preserves leading zeros: 000 becomes 1000 and gives the codewords 1 and 100,
  // while 12 becomes 112 and gives just 112.
  number.push_back(1);
  for (char c : digits) number.push_back(c - '0');
  std::vector<int> out;
  while (!(number.size() == 1 && number[0] == 0)) {
    std::vector<int> quotient;
    int rest = 0;
    for (int d : number) {
      rest = rest * 10 + d;
      const int q = rest / 900;
      rest %= 900;
      if (!quotient.empty() || q) quotient.push_back(q);
    }
    out.push_back(rest);
    // A quotient without digits is zero; storing it as a single 0 is what ends the outer loop.
    if (quotient.empty()) quotient.push_back(0);
    number = std::move(quotient);
  }
  // The remainders appear lowest place first, but the symbol carries the highest first.
  std::reverse(out.begin(), out.end());
  return out;
}

TPDF417::TPDF417() { resetMacroPDF(); }

// Entry i is the data offset at which segment i starts. Entry 0 must be 0 when prepareMacroPDF
// begins, as its loop ends at once if that offset has reached the data length.
void TPDF417::resetMacroPDF() { PDFPointerNextData.assign(5000, 0); }

// codeBinary takes precedence over Code, of whose characters only the low byte is used.
QByteArray TPDF417::Data() const {
  if (!codeBinary.isEmpty()) return codeBinary;
  QByteArray out(Code.size(), '\0');
  for (int i = 0; i < Code.size(); ++i) out[i] = char(Code[i].unicode() & 0xFF);
  return out;
}

int TPDF417::ModulesPerRow() const {
  // start 17, left indicator 17, data, right indicator 17 and stop 18 (truncated: one bar).
  return PDFTruncated ? 17 + 17 + 17 * FColumns + 1 : 17 + 17 + 17 * FColumns + 17 + 18;
}

int TPDF417::CurrentX() const { return LeftMargin + offsetX + ModulesPerRow() * BarWidthPixels; }

// A bar height of 0 counts as 6 pixels. The row count is that of the last encoding, for which
// Measure is enough.
int TPDF417::CurrentY() const {
  const int h = BarHeightPixels == 0 ? 6 : BarHeightPixels;
  return TopMargin + offsetY + FRuntimeRows * h;
}

std::vector<int> TPDF417::MacroBlock() const {
  if (PDFMacroSegment < 0) return {};
  // Padding to five digits keeps these fields at two codewords whatever the number: segment 0
  // becomes 100000 and gives 111 and 100.
  auto fiveDigits = [](int v) { return QByteArray::number(v).rightJustified(5, '0'); };
  auto text = [](const QString& s) {
    TPDF417TextCompactor t;
    std::vector<int> values;
    for (QChar c : s) t.Add(static_cast<unsigned char>(c.unicode() & 0xFF), values);
    return PDF417PairValues(values);
  };
  auto append = [](std::vector<int>& to, const std::vector<int>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  std::vector<int> m{928};
  append(m, PDF417NumericGroup(fiveDigits(PDFMacroSegment)));
  for (QChar c : PDFMacroFileId) m.push_back(c.unicode() % 929);
  if (!PDFMacroFileName.isEmpty()) {
    m.insert(m.end(), {923, 0});
    append(m, text(PDFMacroFileName));
  }
  if (PDFMacroSegmentCount >= 0) {
    m.insert(m.end(), {923, 1});
    append(m, PDF417NumericGroup(fiveDigits(PDFMacroSegmentCount)));
  }
  // Only the first segment carries the time stamp, sender, addressee and file size, so its macro
  // block can be longer and leave less room for data.
  if (PDFMacroSegment == 0) {
    if (!PDFMacroTimeStamp.isEmpty()) {
      m.insert(m.end(), {923, 2});
      append(m, PDF417NumericGroup(PDFMacroTimeStamp.toLatin1()));
    }
    if (!PDFMacroSender.isEmpty()) {
      m.insert(m.end(), {923, 3});
      append(m, text(PDFMacroSender));
    }
    if (!PDFMacroAddresse.isEmpty()) {
      m.insert(m.end(), {923, 4});
      append(m, text(PDFMacroAddresse));
    }
    if (PDFMacroFileSize > 0) {
      m.insert(m.end(), {923, 5});
      append(m, PDF417NumericGroup(QByteArray::number(PDFMacroFileSize)));
    }
  }
  // Codeword 922 marks the last segment and has to close the block.
  if (PDFMacroSegmentCount == PDFMacroSegment + 1 || MacroPDFLastSegment) m.push_back(922);
  return m;
}

void TPDF417::Encode() {
  FCodewords.clear();
  FRuntimeRows = 0;
  FColumns = (PDFColumns < 1 || PDFColumns > 30) ? 1 : PDFColumns;
  FLevel = std::clamp(PDFECLevel, 0, 8);
  const QByteArray data = Data();
  // Segments after the first start where encoding the previous one stopped; the minimum keeps an
  // offset recorded for longer data inside the present data.
  const int start = (PDFMacroSegment > 0 && PDFMacroSegment < int(PDFPointerNextData.size()))
                        ? std::min<int>(PDFPointerNextData[size_t(PDFMacroSegment)], int(data.size()))
                        : 0;
  // The encoders need this length before they place any data, because the block shares the symbol
  // with it.
  const int macroLength = int(MacroBlock().size());
  // A mode that cannot hold the data hands it on (numeric -> text -> byte), so the
  // symbol always carries the whole value.
  TPDF417Encoding mode = PDFMode;
  if (mode == PDF_NUMERIC) {
    bool digits = true;
    // Only the data from start on counts, and empty data passes as numeric.
    for (int i = start; i < data.size(); ++i) digits = digits && data[i] >= '0' && data[i] <= '9';
    if (digits) return EncodeNumeric(data, start, macroLength);
    mode = PDF_TEXT;
  }
  if (mode == PDF_TEXT && PDF417TextEncodable(data, start) && EncodeText(data, start, macroLength)) return;
  EncodeBinary(data, start, macroLength);
}

void TPDF417::Measure() {
  // While this is set, Finish leaves out the error correction, so rows and columns are valid
  // afterwards but the codewords are too few for Matrix. The flag is cleared on failure too, or
  // later encodings would stay incomplete.
  FMeasuring = true;
  try {
    Encode();
  } catch (...) {
    FMeasuring = false;
    throw;
  }
  FMeasuring = false;
}

void TPDF417::Finish(std::vector<int> cw, int total, int macroLength, const std::vector<int>& macro) {
  const int e = ECCount();
  while (int(cw.size()) < total - e - macroLength) cw.push_back(900);
  cw.insert(cw.end(), macro.begin(), macro.end());
  // The length counts itself, the data, the padding and the macro block, but not the error
  // correction. With total 30, e 8 and a macro block of 4, padding stops at 18 and the length is
  // 22. It must be set before RS929Check, which covers it.
  cw[0] = total - e;
  if (FMeasuring) {
    FCodewords = std::move(cw);
    return;
  }
  const std::vector<int> ec = RS929Check(cw, e);
  cw.insert(cw.end(), ec.begin(), ec.end());
  FCodewords = std::move(cw);
}

void TPDF417::EncodeBinary(const QByteArray& data, int start, int macroLength) {
  const int c = FColumns, e = ECCount();
  const int limit = FMaxRows <= 0 ? 928 : c * FMaxRows;
  const int length = int(data.size()) - start;
  // Six bytes take five codewords and each left over takes one; the final 2 is for the length and
  // the mode codeword. Twenty bytes need 15 + 2 + 2 = 19 besides macro block and error correction.
  int estimate = macroLength + 5 * (length / 6) + length % 6 + e + 2;
  if (FPreparingMacro && estimate <= limit) ++estimate;
  const int needed = std::min(limit, estimate);
  // A macro segment keeps the requested rows and leaves the rest of the data to the next segment,
  // while a single symbol grows to hold everything.
  int rows = PDFMacroSegment >= 0 ? std::min(PDFRows, 90) : CeilDiv(needed, c);
  rows = std::max(rows, 3);
  if (rows > 90) Fail(QStringLiteral("Configuration not posible, rows= %1").arg(rows));
  rows = std::max(rows, std::min(PDFRows, 90));
  // The codeword held back while preparing leaves space for the closing 922, which the last
  // segment gets only once the segment count is known.
  const int room = c * rows - e - macroLength - (FPreparingMacro ? 1 : 0);
  if (room <= 0)
    Fail(QStringLiteral("Configuration not posible, no place for data, increase number of rows or columns"));
  if (c * rows > 928) Fail(QStringLiteral("Configuration not posible, length=%1").arg(c * rows));

  std::vector<int> cw{0, 901};
  int pos = start, groups = 0, singles = 0;
  while (data.size() - pos >= 6 && int(cw.size()) + 5 <= room) {
    uint64_t v = 0;
    for (int i = 0; i < 6; ++i) v = (v << 8) | static_cast<unsigned char>(data[pos + i]);
    int at = int(cw.size());
    cw.resize(cw.size() + 5);
    // Six bytes form a 48-bit number, which is below 900 to the fifth power, so five base-900
    // digits hold it; they are filled from the last one back.
    for (int i = 4; i >= 0; --i, v /= 900) cw[size_t(at + i)] = int(v % 900);
    pos += 6;
    ++groups;
  }
  while (pos < data.size() && int(cw.size()) < room) {
    cw.push_back(static_cast<unsigned char>(data[pos++]));
    ++singles;
  }
  // 924 announces that the byte count is a multiple of six: 12 bytes use it, 13 keep 901 with ten
  // codewords and one single byte.
  if (groups > 0 && singles == 0) cw[1] = 924;
  if (PDFMacroSegment + 1 < int(PDFPointerNextData.size())) PDFPointerNextData[size_t(PDFMacroSegment + 1)] = pos;
  // Data cut short only belongs to Macro PDF417, where the rest starts the next segment.
  if (pos < data.size() && PDFMacroSegment < 0)
    Fail(QStringLiteral("Configuration not posible, the data needs more rows or columns"));
  FRuntimeRows = rows;
  Finish(std::move(cw), c * rows, macroLength, MacroBlock());
}

bool TPDF417::EncodeText(const QByteArray& data, int start, int macroLength) {
  const int c = FColumns, e = ECCount();
  const int limit = (FMaxRows <= 0 ? 928 : c * FMaxRows) - e - macroLength;
  TPDF417TextCompactor compactor;
  std::vector<int> values;
  int pos = start;
  for (; pos < data.size(); ++pos) {
    const size_t before = values.size();
    // Add can change the compactor's state as well as the values, so a character that does not fit
    // has to be undone in both.
    TPDF417TextCompactor saved = compactor;
    compactor.Add(static_cast<unsigned char>(data[pos]), values);
    // Two values share a codeword, an odd last one takes its own, and 1 is added for the length.
    // With limit 20, 36 values fit and a 37th stops the loop.
    if (int((values.size() + 1) / 2) + 1 >= limit) {
      values.resize(before);
      compactor = saved;
      break;
    }
  }
  if (PDFMacroSegment + 1 < int(PDFPointerNextData.size())) PDFPointerNextData[size_t(PDFMacroSegment + 1)] = pos;
  if (pos < data.size() && PDFMacroSegment < 0)
    Fail(QStringLiteral("Configuration not posible, the data needs more rows or columns"));
  // No mode codeword follows the length, since a PDF417 symbol starts out in text compaction.
  std::vector<int> cw{0};
  for (int v : PDF417PairValues(values)) cw.push_back(v);
  int rows = std::max(3, CeilDiv(macroLength + int(cw.size()) + e, c));
  rows = std::max(rows, std::min(PDFRows, 90));
  if (rows > 90) Fail(QStringLiteral("Configuration not posible, rows= %1").arg(rows));
  if (c * rows > 928) Fail(QStringLiteral("Configuration not posible, length=%1").arg(c * rows));
  FRuntimeRows = rows;
  Finish(std::move(cw), c * rows, macroLength, MacroBlock());
  return true;
}

void TPDF417::EncodeNumeric(const QByteArray& data, int start, int macroLength) {
  const int c = FColumns, e = ECCount();
  std::vector<int> cw{0, 902};
  // A full group of 44 digits gives 15 codewords, and a shorter last group gives fewer. Numeric
  // data is not split: it all goes into this symbol or the row checks below throw.
  for (int i = start; i < data.size(); i += 44) {
    const std::vector<int> group = PDF417NumericGroup(data.mid(i, 44));
    cw.insert(cw.end(), group.begin(), group.end());
  }
  if (PDFMacroSegment + 1 < int(PDFPointerNextData.size()))
    PDFPointerNextData[size_t(PDFMacroSegment + 1)] = int(data.size());
  int rows = std::max(3, CeilDiv(int(cw.size()) - 2 + e + macroLength + 2, c));
  rows = std::max(rows, std::min(PDFRows, 90));
  if (rows > 90) Fail(QStringLiteral("Configuration not posible, rows= %1").arg(rows));
  if (c * rows > 928) Fail(QStringLiteral("Configuration not posible, length=%1").arg(c * rows));
  FRuntimeRows = rows;
  Finish(std::move(cw), c * rows, macroLength, MacroBlock());
}

void TPDF417::prepareMacroPDF() {
  FPreparingMacro = true;
  const int length = int(Data().size());
  int segments = 0;
  try {
    for (int i = 0; i + 1 < int(PDFPointerNextData.size()) && PDFPointerNextData[size_t(i)] < length; ++i) {
      // A count of 0 makes MacroBlock include the count field at its final length, yet cannot
      // equal segment + 1 and so does not add 922 early.
      PDFMacroSegmentCount = 0;
      PDFMacroSegment = i;
      Encode();
      segments = i + 1;
      if (PDFPointerNextData[size_t(i + 1)] <= PDFPointerNextData[size_t(i)]) break;  // no progress: settings too small
    }
  } catch (...) {
    FPreparingMacro = false;
    throw;
  }
  FPreparingMacro = false;
  // The real count is stored only now, so each segment has to be encoded again to carry it.
  // PDFMacroSegment is left at the last segment tried.
  PDFMacroSegmentCount = segments;
}

TBitMatrix TPDF417::Matrix() const {
  const int c = FColumns, r = FRuntimeRows, l = FLevel;
  TBitMatrix m(ModulesPerRow(), r);
  for (int row = 0; row < r; ++row) {
    // The row number modulo 3 selects the pattern set, and each group of three rows raises the
    // indicator values by 30.
    const int k = row % 3, base = 30 * (row / 3);
    int left, right;
    if (k == 0) {
      left = base + (r - 1) / 3;
      right = base + c - 1;
    } else if (k == 1) {
      // The indicators spread row count, column count and level over three successive rows. With
      // 10 rows, 4 columns and level 2, row 4 has base 30, left 30 + 6 + 0 = 36 and right 30 + 3 =
      // 33.
      left = base + 3 * l + (r - 1) % 3;
      right = base + (r - 1) / 3;
    } else {
      left = base + c - 1;
      right = base + 3 * l + (r - 1) % 3;
    }
    uint8_t* cells = m.Row(row);
    const uint32_t* patterns = PDF417Patterns[k];
    int x = PutWidths(cells, 0, kStartWidths, 8);
    x = PutCodeword(cells, x, patterns[left]);
    // Codewords run row by row, so FCodewords must hold rows × columns of them, as it does after a
    // full Encode.
    const int* codewords = FCodewords.data() + size_t(row * c);
    for (int col = 0; col < c; ++col) x = PutCodeword(cells, x, patterns[codewords[col]]);
    if (PDFTruncated) {
      // A truncated symbol ends in this one dark module instead of the right indicator and stop
      // pattern.
      cells[x] = 1;
    } else {
      x = PutCodeword(cells, x, patterns[right]);
      PutWidths(cells, x, kStopWidths, 9);
    }
  }
  return m;
}
