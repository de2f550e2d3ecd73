// The modules of Code 128, GS1-128, Data Matrix, PDF417 and GS1 DataBar (omnidirectional
// family, Limited and Expanded) for a table of inputs, against the modules recorded in
// fixtures/barcodes/golden_modules.txt. The recorded modules were made by the encoders before
// they were tuned for speed: any change to what they draw shows here as the first case that
// differs. VEROLANT_WRITE_GOLDEN_MODULES=<file> writes the current modules to that file
// instead of comparing (only for a deliberate change of output, reviewed case by case).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "barcodes/code128/code128_encoder.h"
#include "barcodes/datamatrix/datamatrix.h"
#include "barcodes/databar/rss14.h"
#include "barcodes/databar/rss_expanded.h"
#include "barcodes/databar/rss_limited.h"
#include "barcodes/linear/code128_painter.h"
#include "barcodes/pdf417/pdf417.h"
#include "base/my_exception.h"
#include "support/test_files.h"

namespace {

// Turns encoder output into plain text and compares it by case name. Each family has a dump
// function that runs one encoder and a table function that wraps its inputs as named, deferred
// calls. CompareWithGolden runs those calls and looks each name up in a map that is read from the
// fixture once per process. The writing test runs the same tables and emits the format ReadGolden
// parses, so names and dump format must agree on both sides. Refusals pass through Guarded and are
// compared like any other text.
const QString kGoldenFile = QStringLiteral(VEROLANT_FIXTURES_DIR "/barcodes/golden_modules.txt");

// Name is the lookup key in the golden file and Dump does the encoding only when called, so
// building a table costs no encoding. Everything Dump needs must be held by value, because the
// input tables are locals that are gone by the time it runs.
struct TGoldenCase {
  std::string Name;
  std::function<std::string()> Dump;
};

// Joins with single spaces and puts none at either end: 1, 2, 3 gives "1 2 3", and an empty vector
// gives an empty string.
std::string Ints(const std::vector<int>& values) {
  std::string s;
  for (int v : values) s += (s.empty() ? "" : " ") + std::to_string(v);
  return s;
}

// One line per row, four modules per hex digit (most significant first), padded with light.
std::string HexRows(int width, int height, const std::function<bool(int, int)>& dark) {
  static const char kHex[] = "0123456789abcdef";
  // The size comes first because padding hides the exact width: rows of 5 and of 8 modules both
  // take two hex digits.
  std::string s = std::to_string(width) + "x" + std::to_string(height) + "\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 4) {
      int nibble = 0;
      // The width test stands before the call, so dark is never asked about a column outside the
      // row. With width 5 the second digit holds module 4 in its top bit and three zeros: a dark
      // module 4 gives 8. Four modules dark, light, light, dark give 1001, written 9.
      for (int k = 0; k < 4; ++k) nibble = nibble << 1 | (x + k < width && dark(x + k, y) ? 1 : 0);
      s += kHex[nibble];
    }
    s += '\n';
  }
  return s;
}

std::string MatrixDump(const TBitMatrix& m) {
  return HexRows(m.Width(), m.Height(), [&](int x, int y) { return m.Get(x, y); });
}

// Reads palette indexes, not colours, so the image must be an indexed one such as Format_Mono.
// Index 1 counts as dark whatever colour the image's table gives it.
std::string BitmapDump(const QImage& image) {
  return HexRows(image.width(), image.height(), [&](int x, int y) { return image.pixelIndex(x, y) == 1; });
}

// Texts with their control characters written as \xNN, so the golden file stays text.
std::string Printable(const QString& text) {
  std::string out;
  for (QChar c : text) {
    // A raw line feed would split one dump line in two when the golden file is read back, so it is
    // written as \x0a. Characters from 128 upwards are not escaped and go out as UTF-8.
    if (c.unicode() < 32 || c.unicode() == 127) {
      // The escaped values are below 32 or exactly 127, so two hex digits are enough and the text
      // takes four characters plus the terminator.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(c.unicode()));
      out += escaped;
    } else {
      out += QString(c).toStdString();
    }
  }
  return out;
}

// A refusal is output too: the same inputs must keep being refused.
std::string Guarded(const std::function<std::string()>& dump) {
  // A refusal halfway through discards what the dump had gathered, and only the refusal line is
  // kept. Other exception types are not caught here and fail the running test, so they can't be
  // recorded as expected output.
  try {
    return dump();
  } catch (const EMyException& e) {
    return "refused: " + Printable(e.Message()) + "\n";
  }
}

// ---- Code 128 and GS1-128 -------------------------------------------------------------

std::string Code128Dump(const QString& text, TSubset128 subset) {
  return Guarded([&] {
    // The format has to be Mono because BitmapDump reads palette indexes. The bitmap is dumped
    // after painting, so the size line records the dimensions it has then.
    QImage bitmap(1, 3, QImage::Format_Mono);
    const QString hr = PaintCode128Bitmap(bitmap, text, subset, 2);
    std::string s = "values " + Ints(Code128PaintValues(text, subset)) + "\nhuman " + Printable(hr) + "\n";
    // Only automatic subset choice has this extra line. Dumps for a fixed subset go straight from
    // the readable text to the bitmap.
    if (subset == ssAuto) s += "text form " + Printable(Code128AutoText(text)) + "\n";
    return s + BitmapDump(bitmap);
  });
}

std::string Gs1128Dump(const QString& data) {
  return Guarded([&] {
    QImage bitmap(1, 2, QImage::Format_Mono);
    PaintGS1128Bitmap(bitmap, data, 1);
    return "values " + Ints(GS1128PaintValues(data)) + "\n" + BitmapDump(bitmap);
  });
}

std::vector<TGoldenCase> Code128Cases() {
  // The function characters are built from the encoder's own constants and joined to the literals,
  // so the inputs follow those constants if they change.
  const QChar fnc1{char16_t(c128FNC1)}, fnc3{char16_t(c128FNC3)};
  struct TInput {
    const char* Name;
    QString Text;
    TSubset128 Subset;
  };
  // Some literals are cut in two after a hex escape because the escape takes in every hex digit
  // that follows: "\x04ABCD" in one piece would be a single character, not \x04 and four letters.
  // Keep the cuts when editing these inputs.
  const std::vector<TInput> inputs = {
      {"yardstick", QStringLiteral("Hello-128_abc 0123456789"), ssAuto},
      {"one letter", QStringLiteral("a"), ssAuto},
      {"one digit", QStringLiteral("7"), ssAuto},
      {"three digits", QStringLiteral("123"), ssAuto},
      {"four digits", QStringLiteral("1234"), ssAuto},
      {"odd digit run after letters", QStringLiteral("AB12345"), ssAuto},
      {"digits inside letters", QStringLiteral("ab123456cd7890ef"), ssAuto},
      {"controls prefer set A",
       QStringLiteral("\x01\x02\x03\x04"
                      "ABCD\x05x"),
       ssAuto},
      {"one control among lower case", QStringLiteral("ab\tcd"), ssAuto},
      {"lower case among controls",
       QStringLiteral("\x01\x02\x03\x04\x05"
                      "a\x06\x07"),
       ssAuto},
      {"extended characters", QString::fromUtf8("Stra\u00dfe \u00e9t\u00e9 \u00ff\u0080"), ssAuto},
      {"extended control", QString::fromUtf8("\u0081\u0082AB"), ssAuto},
      {"FNC1 in digits", QStringLiteral("12") + fnc1 + QStringLiteral("345678"), ssAuto},
      {"FNC1 before odd digits", fnc1 + QStringLiteral("0109501101530003") + fnc1 + QStringLiteral("10ABC"), ssAuto},
      {"FNC3 and marker text", fnc3 + QStringLiteral("x&Gy"), ssAuto},
      {"character without a form", QStringLiteral("ab") + QChar(char16_t(0x4e2d)), ssAuto},
      {"empty", QString(), ssAuto},
      {"set A with markers",
       QStringLiteral("AB\x01&E"
                      "ab&D1234&G56"),
       ssA},
      {"set B with markers", QStringLiteral("ab&FAB\x02&D99"), ssB},
      {"set C pairs", QStringLiteral("123456&G7890"), ssC},
      {"set C odd", QStringLiteral("12345"), ssC},
      {"set B control refused", QStringLiteral("a\x01"), ssB},
  };
  std::vector<TGoldenCase> cases;
  for (const TInput& in : inputs) {
    const QString text = in.Text;
    const TSubset128 subset = in.Subset;
    // The lambda copies text and subset. A reference into inputs would dangle, since the vector is
    // destroyed when this function returns and the dump runs later.
    cases.push_back({std::string("code128 ") + in.Name, [=] { return Code128Dump(text, subset); }});
  }
  for (const char* data :
       {"01095011015300031725010110ABC123&G21S/N42", "0109501101530003", "10A&G3103000123", "21123&G10X", ""}) {
    const QString d = QString::fromLatin1(data);
    // The data itself forms the name, so the empty input is called "gs1-128 " with a trailing
    // space. That space is part of the key: if an editor strips it from the golden file, the case
    // is no longer found.
    cases.push_back({std::string("gs1-128 ") + data, [=] { return Gs1128Dump(d); }});
  }
  return cases;
}

// ---- Data Matrix ------------------------------------------------------------------------

std::string DmDump(const QByteArray& data, TEncoding encoding, bool tilde, TFormat format) {
  return Guarded([&] {
    TDatamatrix dm;
    dm.code = data;
    dm.Encoding = encoding;
    dm.ProcessTilde = tilde;
    dm.PreferredFormat = format;
    // Encode comes before the format and the codewords are read, so both describe this run. The
    // format is the one the encoder reports, which can be set against the preferred one passed in.
    const TBitMatrix m = dm.Encode();
    // The codewords are widened to int so that Ints prints them as numbers.
    std::vector<int> data(dm.DataCodewords().begin(), dm.DataCodewords().end());
    return "format " + std::to_string(int(dm.CalculatedFormat())) + "\ndata " + Ints(data) + "\n" + MatrixDump(m);
  });
}

// Appends whole units until the size is reached, then cuts: "abc" at size 7 grows to "abcabcabc"
// and ends as "abcabca". The unit must not be empty when size is above zero, or the loop never
// ends.
QByteArray Repeated(const QByteArray& unit, int size) {
  QByteArray out;
  while (out.size() < size) out += unit;
  return out.left(size);
}

// Counts 0 to 9 over and over: 12 gives "012345678901".
QByteArray Digits(int count) {
  QByteArray out;
  for (int i = 0; i < count; ++i) out += char('0' + i % 10);
  return out;
}

std::vector<TGoldenCase> DataMatrixCases() {
  struct TInput {
    const char* Name;
    QByteArray Data;
    TEncoding Encoding;
    bool Tilde = false;
    TFormat Format = TFormat::AUTO;
  };
  const QByteArray mixed = Repeated("Lot 4711 ABC-123 serial 000123456789 made in EU; ", 1000);
  QByteArray binary;
  // The step 37 is odd, so the first 256 bytes run through each byte value once, starting 11, 48,
  // 85, and the remaining 44 repeat the start. The data therefore includes zero bytes, which is
  // why it is built by appending and not from a C string.
  for (int i = 0; i < 300; ++i) binary += char((i * 37 + 11) & 0xFF);
  const std::vector<TInput> inputs = {
      {"yardstick short text", "Data_Matrix_test", TEncoding::E_AUTO},
      {"yardstick gs1", "~101095011015300031725010110ABC", TEncoding::E_AUTO, true},
      {"yardstick mixed 1000", mixed, TEncoding::E_AUTO},
      {"yardstick 3000 digits", Digits(3000), TEncoding::E_ASCII},
      {"empty", "", TEncoding::E_AUTO},
      {"one character", "A", TEncoding::E_AUTO},
      {"upper case run", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", TEncoding::E_AUTO},
      {"lower case run", "abcdefghijklmnopqrstuvwxyz", TEncoding::E_AUTO},
      {"c40 end with one left over", "ABCDEFG", TEncoding::E_AUTO},
      {"c40 end with two left over", "ABCDEFGH", TEncoding::E_AUTO},
      {"c40 fixed", "HELLO WORLD 123", TEncoding::E_C40},
      {"text fixed", "hello world 123", TEncoding::E_TEXT},
      {"base256 fixed", "\x01\x02\xff\xfe binary", TEncoding::E_BASE256},
      {"base256 long", binary, TEncoding::E_AUTO},
      {"extended characters", "\xe4\xf6\xfc\xdf\xe9\xe8\xe0\xe2\xea\xee", TEncoding::E_AUTO},
      {"none", "ABC", TEncoding::E_NONE},
      {"rectangle preferred", "RECT 12345", TEncoding::E_AUTO, false, TFormat::C8X32},
      {"preferred too small", "This needs more room than 10x10", TEncoding::E_AUTO, false, TFormat::C10X10},
      {"tilde controls", "~d065~1~d066", TEncoding::E_AUTO, true},
      {"too long", Digits(3200), TEncoding::E_ASCII},
  };
  // In the lambda below, in is a reference but is captured by value, which copies the whole
  // TInput. The case therefore outlives the inputs vector.
  std::vector<TGoldenCase> cases;
  for (const TInput& in : inputs)
    cases.push_back(
        {std::string("datamatrix ") + in.Name, [=] { return DmDump(in.Data, in.Encoding, in.Tilde, in.Format); }});
  return cases;
}

// ---- PDF417 ---------------------------------------------------------------------------

struct TPdfInput {
  const char* Name;
  QString Code;
  // The defaults let a table row stop at the last value it cares about. Values are matched by
  // position, so a row that sets Truncated must also spell out columns, level and rows, as in 5,
  // 3, 0, true.
  TPDF417Encoding Mode = PDF_BINARY;
  int Columns = 6;
  int Level = 4;
  int Rows = 0;
  bool Truncated = false;
};

std::string PdfDump(const TPdfInput& in) {
  return Guarded([&] {
    TPDF417 p;
    p.Code = in.Code;
    p.PDFMode = in.Mode;
    p.PDFColumns = in.Columns;
    p.PDFECLevel = in.Level;
    p.PDFRows = in.Rows;
    p.PDFTruncated = in.Truncated;
    p.Encode();
    // Rows and columns are read back from the encoder, not copied from the input, so the dump
    // shows what became of a request such as 40 columns.
    return "rows " + std::to_string(p.RuntimeRows()) + " columns " + std::to_string(p.RuntimeColumns()) +
           "\ncodewords " + Ints(p.Codewords()) + "\n" + MatrixDump(p.Matrix());
  });
}

std::string PdfMacroDump() {
  return Guarded([] {
    TPDF417 p;
    p.Code = QString::fromLatin1(Repeated("Macro segment data 0123456789 ", 300));
    p.PDFColumns = 6;
    p.PDFRows = 10;
    p.PDFECLevel = 2;
    p.PDFMacroFileId = QStringLiteral("\x01\x02");
    p.PDFMacroFileName = QStringLiteral("file.txt");
    // Splitting comes after the data, the dimensions and the macro fields are set, and before the
    // loop, which takes its bound from the segment count.
    p.prepareMacroPDF();
    std::string s = "segments " + std::to_string(p.PDFMacroSegmentCount) + "\n";
    // One object encodes the segments in turn, and only the index changes between runs, so state
    // left over from one segment would show in the codewords of the next.
    for (int segment = 0; segment < p.PDFMacroSegmentCount; ++segment) {
      p.PDFMacroSegment = segment;
      p.Encode();
      s += "segment " + std::to_string(segment) + " rows " + std::to_string(p.RuntimeRows()) + "\ncodewords " +
           Ints(p.Codewords()) + "\n";
    }
    // Codewords are recorded for each segment, but the matrix only for the one encoded last.
    return s + MatrixDump(p.Matrix());
  });
}

std::vector<TGoldenCase> Pdf417Cases() {
  const QString yardstickBinary =
      QStringLiteral("PDF417_test_data_123 lot 4711, best before 2025-01-01, serial 0000123456789");
  const QString yardstickText =
      QStringLiteral("PDF417 test data 123 lot 4711, best before 2025-01-01, serial 0000123456789");
  QString latin1;
  // The step 53 is odd, so the 200 characters are all different values from 0 to 255. Zero is
  // among them: i = 53 gives 53 * 53 + 7 = 2816, which is 11 * 256. The string must therefore
  // carry its length and can't be a zero-terminated literal.
  for (int i = 0; i < 200; ++i) latin1 += QChar(char16_t((i * 53 + 7) & 0xFF));
  const std::vector<TPdfInput> inputs = {
      {"yardstick byte", yardstickBinary, PDF_BINARY},
      {"yardstick text", yardstickText, PDF_TEXT},
      {"yardstick byte as text", yardstickBinary, PDF_TEXT},
      {"byte six", QStringLiteral("ABCDEF"), PDF_BINARY},
      {"byte twelve", QStringLiteral("ABCDEFGHIJKL"), PDF_BINARY},
      {"byte five", QStringLiteral("ABCDE"), PDF_BINARY},
      {"byte all values", latin1, PDF_BINARY, 10, 5},
      {"text shifts and latches", QStringLiteral("aBcDEF gh;<>@[\\]_`~!\r\t?{}' 123 $%*+=^"), PDF_TEXT, 4, 2},
      {"text odd length", QStringLiteral("AB"), PDF_TEXT, 1, 0},
      {"text with a control falls to byte",
       QStringLiteral("AB\x01"
                      "CD"),
       PDF_TEXT},
      {"numeric", QStringLiteral("000123456789012345678901234567890123456789012345678901234"), PDF_NUMERIC},
      {"numeric not digits", QStringLiteral("12A4"), PDF_NUMERIC},
      {"every level", yardstickText, PDF_TEXT, 30, 8},
      {"minimum rows", QStringLiteral("short"), PDF_BINARY, 3, 1, 20},
      {"truncated", yardstickBinary, PDF_BINARY, 5, 3, 0, true},
      {"columns and level clamped", QStringLiteral("clamped"), PDF_BINARY, 40, -3},
      {"empty", QString(), PDF_BINARY},
      {"too long", QString(1000, QChar(u'x')), PDF_BINARY, 1, 8},
  };
  std::vector<TGoldenCase> cases;
  for (const TPdfInput& in : inputs) cases.push_back({std::string("pdf417 ") + in.Name, [=] { return PdfDump(in); }});
  // The macro case encodes several times from one setup, which a TPdfInput row can't express, so
  // it has a dump function of its own.
  cases.push_back({"pdf417 macro segments", PdfMacroDump});
  return cases;
}

// ---- GS1 DataBar ----------------------------------------------------------------------

std::string LayoutDump(const TJ4LRSS& e) {
  std::string s = "human " + Printable(e.HumanText) + "\ntext " + std::to_string(e.TextTop) + " " +
                  std::to_string(e.TextRight) + " current " + std::to_string(e.CurrentX) + " " +
                  std::to_string(e.CurrentY) + " checks " + std::to_string(e.fleftChecksum) + " " +
                  std::to_string(e.frightChecksum) + "\n";
  for (const TModuleRow& r : e.Layout.Rows) {
    s += std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Height) + " ";
    // Negative cells become a dot and the others their digit, so 1, 0, -1, 1 reads "10.1". This
    // keeps negative cells apart from zero ones, which the hex form of the sweeps does not. A cell
    // value above 9 would not come out as a digit.
    for (int8_t c : r.Cells) s += c < 0 ? '.' : char('0' + c);
    s += '\n';
  }
  return s;
}

// Takes the base type so that the omnidirectional, Limited and Expanded painters share the same
// steps. A caller that wants another format sets it on the object before passing it in, since
// painting happens here.
std::string DataBarDump(TJ4LRSS& e, const QString& code, const QString& composite) {
  return Guarded([&] {
    e.LeftMargin = 3;
    e.TopMargin = 5;
    e.x = 2;
    e.code = code;
    e.secondaryCode = composite;
    e.paintBarcode();
    return LayoutDump(e);
  });
}

std::vector<TGoldenCase> DataBarOmniCases() {
  struct TInput {
    const char* Name;
    QString Code;
    TJ4LRSSFormat Format = FORMAT_REGULAR;
    QString Composite = {};
  };
  const std::vector<TInput> inputs = {
      {"yardstick", QStringLiteral("0950110153000")},
      {"zero", QStringLiteral("0")},
      {"largest", QStringLiteral("9999999999999")},
      {"with its check digit", QStringLiteral("09501101530003")},
      {"wrong check digit", QStringLiteral("09501101530004")},
      {"spaces around", QStringLiteral(" 2001234567890 ")},
      {"letters", QStringLiteral("12345A")},
      {"too many digits", QStringLiteral("12345678901234")},
      {"empty", QString()},
      {"truncated", QStringLiteral("0950110153000"), FORMAT_TRUNCATED},
      {"stacked", QStringLiteral("0950110153000"), FORMAT_STACKED},
      {"stacked omnidirectional", QStringLiteral("0950110153000"), FORMAT_STACKED_OMNIDIRECTIONAL},
      {"stacked omnidirectional 2", QStringLiteral("7612345678901"), FORMAT_STACKED_OMNIDIRECTIONAL},
      {"stacked omnidirectional right check 3", QStringLiteral("274"), FORMAT_STACKED_OMNIDIRECTIONAL},
      {"composite left check 3", QStringLiteral("57"), FORMAT_REGULAR, QStringLiteral("99A")},
      {"stacked composite left check 3", QStringLiteral("57"), FORMAT_STACKED, QStringLiteral("99A")},
      {"composite", QStringLiteral("0361234567890"), FORMAT_REGULAR, QStringLiteral("99ABCDEFGHIJKLM")},
      {"stacked composite", QStringLiteral("0361234567890"), FORMAT_STACKED, QStringLiteral("1110101010")},
  };
  std::vector<TGoldenCase> cases;
  for (const TInput& in : inputs)
    cases.push_back({std::string("databar ") + in.Name, [=] {
                       // The painter is created inside the dump, so each run starts from a fresh
                       // object and no checksum or layout carries over from another case.
                       TJ4LRSS e;
                       e.setFormat(in.Format);
                       return DataBarDump(e, in.Code, in.Composite);
                     }});
  return cases;
}

std::vector<TGoldenCase> DataBarExpandedCases() {
  struct TInput {
    const char* Name;
    QString Code;
    int PairsPerRow = 0;  // 0: one row
    QString Composite = {};
  };
  const std::vector<TInput> inputs = {
      {"yardstick", QStringLiteral("01095011015300031725010110ABC")},
      {"numeric only", QStringLiteral("1012345678")},
      {"alphanumeric", QStringLiteral("21ABC-123/XY.Z*")},
      {"iso 646", QStringLiteral("21abc def!%&()+:;<=>?_\"'")},
      {"fnc1 between", QStringLiteral("10ABC#2112345")},
      {"weight 3103", QStringLiteral("0190012345678908"
                                     "3103001750")},
      {"weight 3202", QStringLiteral("0190012345678908"
                                     "3202000156")},
      {"weight 3203", QStringLiteral("0190012345678908"
                                     "3203012233")},
      {"price 392x", QStringLiteral("0190012345678908"
                                    "3922795")},
      {"price 393x", QStringLiteral("0190012345678908"
                                    "39329783055")},
      {"weight 310x alone", QStringLiteral("0190012345678908"
                                           "3101012345")},
      {"weight with date", QStringLiteral("0190012345678908"
                                          "3201012345"
                                          "15201231")},
      {"gtin then lot", QStringLiteral("0100012345678905"
                                       "10LOT42")},
      {"longest", QStringLiteral("0100012345678905"
                                 "10ABCDEFGHIJKLMNOPQRST")},
      {"too long", QStringLiteral("0100012345678905"
                                  "10ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP")},
      {"caret refused", QStringLiteral("10A^B")},
      {"outside the set", QStringLiteral("10A\x01")},
      {"empty", QString()},
      {"stacked 1 pair", QStringLiteral("01095011015300031725010110ABC"), 1},
      {"stacked 2 pairs", QStringLiteral("01095011015300031725010110ABC"), 2},
      {"stacked 3 pairs",
       QStringLiteral("0100012345678905"
                      "10ABCDEFGHIJKLMNOPQRST"),
       3},
      {"stacked 2 pairs odd",
       QStringLiteral("0100012345678905"
                      "10ABCDEF"),
       2},
      {"stacked 4 pairs",
       QStringLiteral("0100012345678905"
                      "10ABCDEFGHIJKLMNOPQRST"),
       4},
      {"composite", QStringLiteral("01095011015300031725010110ABC"), 0, QStringLiteral("21ABC123")},
      {"stacked composite",
       QStringLiteral("0100012345678905"
                      "10ABCDEF"),
       2, QStringLiteral("9012AB")},
  };
  std::vector<TGoldenCase> cases;
  for (const TInput& in : inputs)
    cases.push_back({std::string("databar expanded ") + in.Name, [=] {
                       TJ4LRSSExpanded e;
                       // With zero pairs neither setter is called, and the object keeps the format
                       // it was constructed with.
                       if (in.PairsPerRow > 0) {
                         e.setFormat(FORMAT_EXPANDED_STACKED);
                         e.setStackedRowWidth(in.PairsPerRow);
                       }
                       return DataBarDump(e, in.Code, in.Composite);
                     }});
  return cases;
}

std::vector<TGoldenCase> DataBarLimitedCases() {
  struct TInput {
    const char* Name;
    QString Code;
    QString Composite = {};
  };
  // 1999999999999 and 2000000000000 stand on either side of the upper limit. The Limited sweep
  // uses the same bound, so its largest value is 1999999999999 too.
  const std::vector<TInput> inputs = {
      {"yardstick", QStringLiteral("0950110153000")},
      {"zero", QStringLiteral("0")},
      {"largest", QStringLiteral("1999999999999")},
      {"over the largest", QStringLiteral("2000000000000")},
      {"with its check digit", QStringLiteral("15012345678907")},
      {"letters", QStringLiteral("12A45")},
      {"empty", QString()},
      {"composite", QStringLiteral("0361234567890"), QStringLiteral("99ABCDEFGHIJKLM")},
      {"composite largest", QStringLiteral("1999999999999"), QStringLiteral("1110101010")},
  };
  std::vector<TGoldenCase> cases;
  for (const TInput& in : inputs)
    cases.push_back({std::string("databar limited ") + in.Name, [=] {
                       TJ4LRSSLimited e;
                       return DataBarDump(e, in.Code, in.Composite);
                     }});
  return cases;
}

// Many values spread over each kind's range, so every character group and most finder and
// check patterns show up: one line per value, the symbol's rows in hexadecimal.
std::string CellsHex(const std::vector<int8_t>& cells) {
  // Treats the cells as a picture one row high. Only positive cells are dark: zero and negative
  // cells both come out light.
  return HexRows(int(cells.size()), 1, [&](int x, int) { return cells[size_t(x)] > 0; });
}

std::string SweepDump(TJ4LRSS& e, const QString& code) {
  return Guarded([&] {
    e.code = code;
    e.paintBarcode();
    std::string s = Printable(code) + " " + std::to_string(e.fleftChecksum) + std::to_string(e.frightChecksum);
    for (const TModuleRow& r : e.Layout.Rows) {
      std::string hex = CellsHex(r.Cells);
      // HexRows returns a size line and one row, such as "8x1\na5\n". Erasing through the first
      // line feed and dropping the last one leaves "a5", so the rows of a symbol can stand side by
      // side on one line.
      hex.erase(0, hex.find('\n') + 1);
      hex.pop_back();
      s += " " + std::to_string(r.Left) + ":" + hex;
    }
    return s + "\n";
  });
}

// A fixed pseudo-random sequence (the same on every machine).
struct TSweepNumbers {
  // Each new object starts from this state, so two sweeps that ask for different counts share
  // their beginning. Changing the state or the constants below changes the sweep inputs and so
  // their recorded dumps.
  unsigned long long State = 0x2545F4914F6CDD1Dull;
  unsigned long long Next() {
    // The product is meant to overflow: unsigned arithmetic wraps modulo 2^64, which gives the
    // same result on every platform.
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of such a generator repeat with short periods, so the lowest 11 are dropped.
    // The 53 bits left still reach far beyond the largest limit used here, 10^13.
    return State >> 11;
  }
};

std::vector<TGoldenCase> DataBarSweepCases() {
  // Returns codes from 0 to limit - 1, starting with the two fixed ones. For 10^13 and a count of
  // 300 there are 2 fixed codes, 3 around each of the 12 powers from 10 to 10^12 (9, 10, 11, then
  // 99, 100, 101), and 300 drawn ones: 338 in all.
  auto numbers = [](unsigned long long limit, int count) {
    TSweepNumbers random;
    std::vector<QString> codes = {QString::number(limit - 1), QStringLiteral("1")};
    // Every power of ten and its neighbours, then values spread over the whole range.
    for (unsigned long long p = 10; p < limit; p *= 10)
      for (unsigned long long v : {p - 1, p, p + 1}) codes.push_back(QString::number(v));
    for (int i = 0; i < count; ++i) codes.push_back(QString::number(random.Next() % limit));
    return codes;
  };
  // Makes a new painter for each code and joins the lines into one dump, so a whole sweep is a
  // single golden case. The pointer keeps the derived painter intact, where a TJ4LRSS value would
  // cut it down to the base.
  auto sweep = [](const std::vector<QString>& codes, const std::function<std::unique_ptr<TJ4LRSS>()>& make) {
    std::string s;
    for (const QString& code : codes) {
      const std::unique_ptr<TJ4LRSS> e = make();
      s += SweepDump(*e, code);
    }
    return s;
  };
  // Expanded: digits, letters and the other GS1 characters after an AI, of every length.
  auto texts = [](int count) {
    // The order matters because texts are drawn from a leading part of this list: the first 10
    // characters are the digits and the first 36 add the capitals.
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgz-./*!%&()+,:;<=>?_\"'#";
    TSweepNumbers random;
    std::vector<QString> codes;
    for (int i = 0; i < count; ++i) {
      // Every third text starts with a fixed 16-digit field followed by 10, and the others start
      // with 21. The alphabet below changes in steps of four, so each pairing of prefix and
      // alphabet comes up within 12 texts.
      QString t = i % 3 == 0 ? QStringLiteral("0190012345678908") + QStringLiteral("10") : QStringLiteral("21");
      // Gives 1 to 30 characters after the prefix. The length is drawn before the characters from
      // the same sequence, so one draw added or removed here shifts all the later texts.
      const int length = 1 + int(random.Next() % 30);
      // The terminator counts in sizeof, hence the minus one. Without it a zero character could be
      // drawn into a text.
      const int alphabet = i % 4 == 0 ? 10 : i % 4 == 1 ? 36 : int(sizeof kAlphabet) - 1;
      for (int k = 0; k < length; ++k) t += QChar(kAlphabet[random.Next() % unsigned(alphabet)]);
      codes.push_back(t);
    }
    return codes;
  };
  return {
      {"databar sweep omnidirectional",
       [=] { return sweep(numbers(10000000000000ull, 300), [] { return std::make_unique<TJ4LRSS>(); }); }},
      {"databar sweep stacked omnidirectional",
       [=] {
         return sweep(numbers(10000000000000ull, 40), [] {
           auto e = std::make_unique<TJ4LRSS>();
           e->setFormat(FORMAT_STACKED_OMNIDIRECTIONAL);
           return e;
         });
       }},
      {"databar sweep limited",
       [=] { return sweep(numbers(2000000000000ull, 300), [] { return std::make_unique<TJ4LRSSLimited>(); }); }},
      {"databar sweep expanded", [=] { return sweep(texts(150), [] { return std::make_unique<TJ4LRSSExpanded>(); }); }},
      {"databar sweep expanded stacked",
       [=] {
         // The generator restarts on each call, so these are the first 60 of the 150 texts in the
         // unstacked sweep, and the two dumps show the same data in both layouts.
         return sweep(texts(60), [] {
           auto e = std::make_unique<TJ4LRSSExpanded>();
           e->setFormat(FORMAT_EXPANDED_STACKED);
           e->setStackedRowWidth(3);
           return e;
         });
       }},
  };
}

// ---- the comparison -------------------------------------------------------------------

// The golden file: "== <case name>" lines, each followed by that case's dump.
std::map<std::string, std::string> ReadGolden() {
  std::map<std::string, std::string> golden;
  const QStringList lines = QString::fromUtf8(ReadAll(kGoldenFile)).split(u'\n');
  // Points at the entry being filled. Map elements stay where they are when others are inserted,
  // so the pointer remains valid. While it is null, lines ahead of the first header are ignored.
  std::string* current = nullptr;
  for (const QString& line : lines) {
    if (line.startsWith(QStringLiteral("== "))) {
      // The name is everything after the marker, spaces included. Two cases with the same name
      // would share one entry and have their dumps run together, so names must be unique across
      // all tables.
      current = &golden[line.mid(3).toStdString()];
    } else if (current && !line.isEmpty()) {
      *current += line.toStdString() + "\n";
    }
  }
  return golden;
}

// Used only for writing, while the comparing tests name their tables themselves. A new table has
// to be added here and given a test: without the entry here, its cases are missing from a newly
// written file and the lookup fails.
std::vector<std::vector<TGoldenCase>> AllTables() {
  return {Code128Cases(),        DataMatrixCases(),      Pdf417Cases(),      DataBarOmniCases(),
          DataBarLimitedCases(), DataBarExpandedCases(), DataBarSweepCases()};
}

void CompareWithGolden(const std::vector<TGoldenCase>& cases) {
  // Read on the first call and then shared by the tests in this process. Blank lines are dropped
  // in reading, so a dump that contained one could never match.
  static const std::map<std::string, std::string> golden = ReadGolden();
  ASSERT_FALSE(golden.empty()) << "no golden modules in " << kGoldenFile.toStdString();
  for (const TGoldenCase& c : cases) {
    const auto it = golden.find(c.Name);
    // A missing entry ends this table at once, while a differing dump is reported and the loop
    // goes on. Golden entries that no case asks for are not noticed.
    ASSERT_NE(it, golden.end()) << "no golden modules for " << c.Name;
    EXPECT_EQ(c.Dump(), it->second) << "modules of " << c.Name << " changed";
  }
}

TEST(GoldenModules, WrittenOnRequest) {
  // An unset variable skips the test, so an ordinary run writes nothing.
  const char* target = std::getenv("VEROLANT_WRITE_GOLDEN_MODULES");
  if (!target) GTEST_SKIP() << "set VEROLANT_WRITE_GOLDEN_MODULES=<file> to write the golden modules";
  std::string out;
  for (const auto& table : AllTables())
    for (const TGoldenCase& c : table) out += "== " + c.Name + "\n" + c.Dump();
  // The path is decoded in the system's local encoding, as the environment supplies it. The
  // content is written as the UTF-8 bytes the dumps hold, which is how ReadGolden decodes it.
  WriteAll(QString::fromLocal8Bit(target), QByteArray::fromStdString(out));
}

TEST(GoldenModules, Code128AndGs1128) { CompareWithGolden(Code128Cases()); }
TEST(GoldenModules, DataMatrix) { CompareWithGolden(DataMatrixCases()); }
TEST(GoldenModules, Pdf417) { CompareWithGolden(Pdf417Cases()); }
TEST(GoldenModules, DataBarOmnidirectionalFamily) { CompareWithGolden(DataBarOmniCases()); }
TEST(GoldenModules, DataBarLimited) { CompareWithGolden(DataBarLimitedCases()); }
TEST(GoldenModules, DataBarExpanded) { CompareWithGolden(DataBarExpandedCases()); }
TEST(GoldenModules, DataBarAcrossTheirRanges) { CompareWithGolden(DataBarSweepCases()); }

}  // namespace
