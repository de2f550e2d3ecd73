/*
 * Tests the PCX code on its own and against netpbm. EncodePCXRow is checked on byte rows,
 * Bitmap32ToPCXData, which makes the form for upload, by its header bytes, and LoadPCXImage by
 * damaged headers and a palette block. Card, Colours and Greys draw pictures in which a shifted
 * row or a wrong colour shows; RunNetpbm, FromPPM and ToPPM carry them through pcxtoppm and
 * ppmtopcx, and Differences compares the results. Tests that need netpbm are skipped when it is
 * missing.
 */
#include "printers/pcx/pcx_image.h"

#include <gtest/gtest.h>

#include "app/language.h"
#include "base/keyed_exception.h"
#include "base/my_exception.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Takes int, as values such as 0xFF would be a narrowing error in a list of char where char is
// signed.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

// Runs a netpbm program over input and returns what it writes; fails the test when it fails.
QByteArray RunNetpbm(const QString& program, const QStringList& arguments, const QByteArray& input) {
  QProcess process;
  process.start(program, arguments);
  process.write(input);
  // Tells the program that the input ends; a program that reads to the end would wait on
  // otherwise.
  process.closeWriteChannel();
  process.waitForFinished(30000);
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

bool NetpbmMissing() { return QStandardPaths::findExecutable(QStringLiteral("pcxtoppm")).isEmpty(); }

// A binary PPM (P6, maxval 255) as netpbm writes it.
QImage FromPPM(const QByteArray& ppm) {
  QList<QByteArray> fields;
  int pos = 0;
  while (fields.size() < 4 && pos < ppm.size()) {
    while (pos < ppm.size() && QChar(ppm[pos]).isSpace()) ++pos;
    if (ppm[pos] == '#') {
      while (pos < ppm.size() && ppm[pos] != '\n') ++pos;
      continue;
    }
    const int start = pos;
    while (pos < ppm.size() && !QChar(ppm[pos]).isSpace()) ++pos;
    fields.append(ppm.mid(start, pos - start));
  }
  ++pos;  // the one blank after maxval
  // A null image stands for unreadable data here and below; Differences then gives -1, so the
  // comparison with 0 fails.
  if (fields.size() < 4 || fields[0] != "P6") return {};
  const int width = fields[1].toInt(), height = fields[2].toInt();
  if (ppm.size() < pos + 3 * width * height) return {};
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Read as unsigned char, since colour values above 127 would be negative in a signed char.
      const auto* p = reinterpret_cast<const unsigned char*>(ppm.constData()) + pos + 3 * (y * width + x);
      image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    }
  return image;
}

QByteArray ToPPM(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QByteArray out = QStringLiteral("P6\n%1 %2\n255\n").arg(rgb.width()).arg(rgb.height()).toLatin1();
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = rgb.pixel(x, y);
      out.append(static_cast<char>(qRed(p))).append(static_cast<char>(qGreen(p))).append(static_cast<char>(qBlue(p)));
    }
  return out;
}

// Counts pixels whose colours differ.
int Differences(const QImage& a, const QImage& b) {
  // -1 keeps pictures of different size from counting as equal. The mask leaves alpha out, and
  // pixel() goes through the colour table, so pictures of different formats can be compared.
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return count;
}

// A black and white test card: a frame, a diagonal and a checker block, so rows differ.
QImage Card(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1 || x == y || (x < 12 && y < 12 && (x + y) % 2))
        image.setPixel(x, y, qRgb(0, 0, 0));
  return image;
}

// Blue runs from 0xC0 to 0xFF, so these bytes have both top bits set and need a count byte in PCX
// even when they stand alone.
QImage Colours(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, 0xC0 + (x + y) % 64));
  return image;
}

// The table is not grey: entry 100 is the colour (100, 155, 50). The three channels run
// differently, so a swapped channel or a lost table shows.
QImage Greys(int width, int height) {
  QImage image(width, height, QImage::Format_Indexed8);
  QVector<QRgb> table;
  for (int i = 0; i < 256; ++i) table.append(qRgb(i, 255 - i, i / 2));
  image.setColorTable(table);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, (x * 13 + y * 7) % 256);
  return image;
}

TEST(PcxImage, RowsAreRunLengthCoded) {
  struct Case {
    QByteArray Row, Expected;
  };
  // A byte with both top bits set is a count in its low six bits, at most 63. So 64 times 0x11
  // becomes 0xFF 0x11 for 63 of them and a bare 0x11; the last 0xD0 needs 0xC1 before it, or it
  // would be read as a count.
  const Case cases[] = {
      {QByteArray(64, '\x11'), Bytes({0xFF, 0x11, 0x11})},
      {QByteArray(64, '\xD0'), Bytes({0xFF, 0xD0, 0xC1, 0xD0})},
      {Bytes({0xC5}), Bytes({0xC1, 0xC5})},
      {Bytes({0xC0}), Bytes({0xC1, 0xC0})},  // a lone 0xC0 keeps its count byte
      {Bytes({0x01, 0x02, 0x02, 0x03}), Bytes({0x01, 0xC2, 0x02, 0x03})},
      {QByteArray(), QByteArray()},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodePCXRow(c.Row), c.Expected) << c.Row.toHex().toStdString();
}

TEST(PcxImage, UploadFormOfOneBlackDot) {
  QImage dot(1, 1, QImage::Format_ARGB32);
  dot.fill(qRgba(0, 0, 0, 0));  // alpha is ignored
  const QByteArray pcx = Bitmap32ToPCXData(dot);
  ASSERT_EQ(pcx.size(), 129);
  EXPECT_EQ(pcx.left(8), Bytes({10, 5, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(pcx.mid(19, 3), Bytes({0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(pcx[65], 1);
  EXPECT_EQ(pcx.mid(66, 4), Bytes({1, 0, 1, 0}));
  // The black dot is the top bit, 0, and the seven unused bits are 1, white by the header map:
  // 01111111 is 0x7F, below 0xC0 and so stored without a count byte.
  EXPECT_EQ(static_cast<unsigned char>(pcx[128]), 0x7F);
  EXPECT_THROW(Bitmap32ToPCXData(QImage()), EMyException);
}

TEST(PcxImage, ReaderRefusesBadHeadersAndShortData) {
  const QByteArray good = Bitmap32ToPCXData(Card(20, 20));
  // Patches a copy of a good file from the given offset on, so a case breaks one thing and the
  // message tells which check refused it.
  const auto with = [&](int offset, std::initializer_list<int> values) {
    QByteArray copy = good;
    int i = offset;
    for (int v : values) copy[i++] = static_cast<char>(v);
    return copy;
  };
  struct Case {
    QByteArray File;
    const char* Message;
  };
  // Edges are stored as two bytes, low byte first. The width case puts the left edge at 5 and the
  // right at 2; the height case puts the top at 25 while the bottom of the 20 rows is 19.
  const Case cases[] = {
      {good.left(100), "The PCX file header is incomplete"},
      {with(0, {11}), "Illegal identification byte in PCX file header"},
      {with(1, {3}), "Only PC Paintbrush (plus) V3.0 and higher are supported"},
      {with(4, {5, 0, 0, 0, 2, 0}), "Illegal width entry in PCX file header"},
      {with(6, {25, 0}), "Illegal height entry in PCX file header"},
      {with(8, {0x00, 0x10}), "Width of PCX image is too large to handle"},  // 4096 wide
      {with(65, {4}), "Unsupported PCX format"},                             // 4 planes x 1 bit
      {with(3, {8}), "Invalid palette signature found"},                     // 8 bits without a block
      {good.left(good.size() - 3), "The PCX picture data ends early"},
  };
  for (const Case& c : cases) {
    try {
      LoadPCXImage(c.File);
      ADD_FAILURE() << "accepted: " << c.Message;
    } catch (const EMyException& e) {
      EXPECT_EQ(e.Message().toStdString(), c.Message);
    }
  }
  // 4095 dots wide is still read.
  QImage wide(4095, 2, QImage::Format_RGB32);
  wide.fill(Qt::white);
  EXPECT_EQ(LoadPCXImage(Bitmap32ToPCXData(wide)).width(), 4095);
}

TEST(PcxImage, OneBitFilesTakeATrailingPaletteBlockOverTheHeaderMap) {
  QByteArray pcx = Bitmap32ToPCXData(Card(16, 4));
  QImage image = LoadPCXImage(pcx);
  EXPECT_EQ(image.format(), QImage::Format_Mono);
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(image.pixel(5, 1) & 0xFFFFFF, 0xFFFFFFu);
  // A block naming red and green for the two entries wins.
  QByteArray block(PCXPaletteBlockSize, '\0');
  block[0] = PCXPaletteSignature;
  block[1] = static_cast<char>(0xFF);
  block[5] = static_cast<char>(0xFF);
  image = LoadPCXImage(pcx + block);
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(5, 1) & 0xFFFFFF, 0x00FF00u);
}

TEST(PcxImage, NetpbmDecodesWhatWeWrite) {
  if (NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  struct Case {
    const char* Name;
    QImage Picture;
    QByteArray Pcx;
  };
  const QImage card = Card(37, 23);
  const QImage tall = Card(1, 6000);
  QImage mono = Card(29, 9).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  const Case cases[] = {
      {"upload 37x23", card, Bitmap32ToPCXData(card)},
      {"upload 1x6000", tall, Bitmap32ToPCXData(tall)},
      {"file 1 bit", mono, SavePCXImage(mono)},
      {"file 8 bit", Greys(33, 17), SavePCXImage(Greys(33, 17))},
      {"file 24 bit", Colours(70, 15), SavePCXImage(Colours(70, 15))},
  };
  for (const Case& c : cases) {
    const QImage decoded = FromPPM(RunNetpbm(QStringLiteral("pcxtoppm"), {}, c.Pcx));
    EXPECT_EQ(Differences(decoded, c.Picture), 0) << c.Name;
    EXPECT_EQ(Differences(LoadPCXImage(c.Pcx), c.Picture), 0) << c.Name;
  }
}

TEST(PcxImage, WeReadWhatNetpbmWrites) {
  if (NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  struct Case {
    const char* Name;
    QImage Picture;
    QStringList Options;
    QImage::Format Expected;
  };
  const Case cases[] = {
      {"1 bit packed", Card(37, 23), {QStringLiteral("-packed")}, QImage::Format_Mono},
      {"1 bit odd width", Card(20, 5), {QStringLiteral("-packed")}, QImage::Format_Mono},
      {"8 bit", Greys(33, 17), {QStringLiteral("-8bit")}, QImage::Format_Indexed8},
      {"24 bit", Colours(70, 15), {QStringLiteral("-24bit")}, QImage::Format_RGB32},
  };
  for (const Case& c : cases) {
    // The palette of the 8-bit file is made by ppmtopcx, so colours are compared, not indexes.
    const QByteArray pcx = RunNetpbm(QStringLiteral("ppmtopcx"), c.Options, ToPPM(c.Picture));
    const QImage read = LoadPCXImage(pcx);
    EXPECT_EQ(read.format(), c.Expected) << c.Name;
    EXPECT_EQ(Differences(read, c.Picture), 0) << c.Name;
  }
}

}  // namespace

namespace {

// A bitmap no PCX header can describe is refused in the user's language.
TEST(PcxImage, ABitmapTooLargeIsRefusedInTheUsersLanguage) {
  InitLanguageLists();
  LoadLanguage("DE");
  // The edge fields of the header have 16 bits and reach 65535; a right edge of 69999 does not
  // fit.
  QImage wide(70000, 1, QImage::Format_RGB32);
  wide.fill(Qt::white);
  QString told;
  try {
    Bitmap32ToPCXData(wide);
  } catch (const EKeyedException& e) {
    // Must be asked for while German is loaded; English is put back afterwards for tests that
    // compare English texts.
    told = KeyedMessage(e);
  }
  LoadLanguage("EN");
  EXPECT_EQ(told, QString::fromUtf8("Das Bild ist für eine PCX-Datei zu groß (70000 x 1 Punkte)."));
}

}  // namespace
