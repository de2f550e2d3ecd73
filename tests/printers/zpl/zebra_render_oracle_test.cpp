// A whole ZPL II job drawn by an independent renderer (npm zpl-renderer-js) and every
// barcode of it read back by zxing-cpp: what the driver writes is what the designer meant.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPainter>

#include "barcodes/support/zxing_decode_picture.h"
#include "model/barcode_model.h"
#include "model/barcode_model_types.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "model/rectangle_model.h"
#include "printers/drivers/zpl/zpl_graphic_hex.h"
#include "zpl_renderer.h"
#include "zpl_test_support.h"

namespace ZplTest {

namespace {

// The ~DG data of a graphic decoded back into dots, and which rows were filled with "!".
struct TDecodedGraphic {
  int RowBytes = 0;
  std::vector<QByteArray> Rows;  // hexadecimal digits
  std::vector<bool> BlackFill;   // the row used "!"
  bool Dark(int x, int y) const {
    const int digit = QByteArray(1, Rows[y][x / 4]).toInt(nullptr, 16);
    return (digit >> (3 - x % 4)) & 1;
  }
};

TDecodedGraphic DecodeGraphicHex(const QByteArray& data) {
  TDecodedGraphic g;
  const QList<QByteArray> head = data.split(',');
  g.RowBytes = head.value(1).toInt();
  const int digits = 2 * g.RowBytes;
  const qsizetype start = head.value(0).size() + head.value(1).size() + 2;
  QByteArray row;
  bool fill = false;
  int count = 0;
  auto finish = [&](char with) {
    if (with) row += QByteArray(digits - row.size(), with);
    g.Rows.push_back(row);
    g.BlackFill.push_back(fill);
    row.clear();
    fill = false;
  };
  for (qsizetype i = start; i < data.size(); ++i) {
    const char c = data[i];
    if (c == ',') {
      finish('0');
    } else if (c == '!') {
      fill = true;
      finish('F');
    } else if (c == ':') {
      row = g.Rows.back();
      finish(0);
    } else if (c >= 'G' && c <= 'Y') {
      count += c - 70;
    } else if (c >= 'g' && c <= 'z') {
      count += (c - 102) * 20;
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      row += QByteArray(count > 0 ? count : 1, c);
      count = 0;
      if (row.size() == digits) finish(0);
    }
  }
  return g;
}

std::vector<TZxDecoded> DecodeRegion(const QImage& grey, QRect region) {
  return ZxDecodePicture(grey.copy(region.intersected(grey.rect())));
}

// Everything read cleanly around an object (a symbol may be wider than the designed field,
// so the region reaches well to the right and may catch a neighbour too).
std::vector<std::string> Decoded(const QImage& grey, const IThObjectModel& m) {
  const QRect region(m.GetLeftDots() - 30, m.GetTopDots() - 30, std::max(m.GetWidthDots() + 300, 560),
                     m.GetHeightDots() + 60);
  std::vector<std::string> texts;
  for (const TZxDecoded& r : DecodeRegion(grey, region))
    if (r.Error.empty() && !r.Format.empty()) texts.push_back(r.SymbologyId + r.Text);
  return texts;
}

class ZebraRenderOracleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    if (!ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplRenderer().Error.toStdString();
    Folder = TestEnv::FreshFolder(QStringLiteral("ZebraRenderOracle"));
  }
  static TBarcodeModel& AddCode(TRig& rig, const QString& name, TBarcodes kind, int left, int top, int thin) {
    TBarcodeModel& m = rig.Label.Add<TBarcodeModel>(name);
    m.SetKind(kind);
    m.SetBoundsMM(left, top, 400, 150);
    m.SetThinBar(thin);
    m.SetThickBar(2 * thin);
    m.SetHumanReadable(false);
    return m;
  }
  static void GS1(TBarcodeModel& m, const QString& last) {
    TIZRecord* t = m.GetEAN128();
    t[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
    t[iz10] = {true, false, last, {}, 2};
  }
  QString Folder;
};

TEST_F(ZebraRenderOracleTest, EveryObjectOfAJobIsDrawnWhereTheDesignerPutIt) {
  const QString file = Folder + "/label.zpl";
  TRig rig(file);
  rig.Label.Width = 1000;  // 100 x 150 mm
  rig.Label.Height = 1500;
  TNumeratorModel& text = rig.Label.Add<TNumeratorModel>(QStringLiteral("Text"));
  text.SetBoundsMM(50, 50, 400, 60);
  text.SetPrinterFont(pf0);
  text.SetFontHeight(45);
  text.SetText(QStringLiteral("Hello ZPL"));
  TNumeratorModel& counter = rig.Label.Add<TNumeratorModel>(QStringLiteral("Counter"));
  counter.SetBoundsMM(600, 50, 300, 60);
  counter.SetPrinterFont(pf0);
  counter.SetFontHeight(45);
  counter.SetText(QStringLiteral("0001"));
  counter.SetIsCounter(true);
  counter.SetStep(1);

  TBarcodeModel& code128 = AddCode(rig, "C128", bc128, 50, 150, 2);
  code128.SetSubset128(ssAuto);
  code128.SetText(QStringLiteral("ABC-12345"));
  TBarcodeModel& gs1128 = AddCode(rig, "GS1", bcEAN128, 50, 350, 2);
  GS1(gs1128, QStringLiteral("ABC123"));
  gs1128.GetEAN128()[iz21] = {true, false, QStringLiteral("42"), {}, 3};  // after a variable-length value: FNC1
  TBarcodeModel& ean13 = AddCode(rig, "EAN", bcEAN13, 50, 550, 2);
  ean13.SetText(QStringLiteral("5901234123457"));
  TBarcodeModel& qr = AddCode(rig, "QR", bcQRCode, 650, 150, 4);
  qr.SetQRCodeEncoding(qreAUTO);
  qr.SetQRCodeErrCorrectionLevel(qrecLEVEL_M);
  qr.SetQRCodeModel(2);
  qr.SetText(QStringLiteral("https://example.com/q?id=42"));
  TBarcodeModel& dm = AddCode(rig, "DM", bcDatamatrix, 650, 550, 4);
  dm.SetDatamatrix_GS1_128(true);
  GS1(dm, QStringLiteral("LOT7"));
  dm.GetEAN128()[iz21] = {true, false, QStringLiteral("99"), {}, 3};
  TBarcodeModel& pdf = AddCode(rig, "PDF", bcPDF417, 50, 780, 2);
  pdf.SetThickBar(6);
  pdf.SetPDF417SecurityLevel(2);
  pdf.SetPDF417ColumnsNumber(4);
  pdf.SetText(QStringLiteral("PDF417 oracle 0123456789"));
  TRectangleModel& box = rig.Label.Add<TRectangleModel>(QStringLiteral("Box"));
  box.SetBoundsMM(550, 800, 400, 200);
  box.SetLineSizeMM(10);
  TLineModel& line = rig.Label.Add<TLineModel>(QStringLiteral("Line"));
  line.SetBoundsMM(50, 1050, 900, 5);
  // No ZPL II command draws UPC-E: it goes as an uploaded graphic.
  TBarcodeModel& upce = AddCode(rig, "UPCE", bcUPCE, 50, 1150, 2);
  upce.SetHeightMM(200);
  upce.SetText(QStringLiteral("01234565"));
  const QImage upceBitmap = upce.GetBitmap32(rig.Driver.DPI(), false);

  RunJob(rig.Driver, rig.Label, {3, 1, false, true});
  const QByteArray job = ReadFile(file);

  // The renderer draws one label per format and does not repeat labels: the counter is
  // checked on the bytes that make the printer count.
  EXPECT_TRUE(job.contains("^SN0001,1,Y^FS")) << job.toStdString();
  EXPECT_TRUE(job.contains("^PQ3,0,1,Y")) << job.toStdString();

  QString error;
  const std::vector<QImage> pictures = RenderZpl(job, 100, 150, 8, &error);
  // The head-heat frame draws nothing of its own; the label is the last picture.
  ASSERT_FALSE(pictures.empty()) << error.toStdString();
  const QImage& label = pictures.back();
  label.save(Folder + "/label.png");

  EXPECT_THAT(Decoded(label, code128), ::testing::Contains(std::string("]C0ABC-12345")));
  EXPECT_THAT(Decoded(label, gs1128), ::testing::Contains(std::string("]C1010950110153000310ABC123\x1d"
                                                                      "2142")));
  EXPECT_THAT(Decoded(label, ean13), ::testing::Contains(std::string("]E05901234123457")));
  EXPECT_THAT(Decoded(label, qr), ::testing::Contains(std::string("]Q1https://example.com/q?id=42")));
  EXPECT_THAT(Decoded(label, dm), ::testing::Contains(std::string("]d2010950110153000310LOT7\x1d"
                                                                  "2199")));
  EXPECT_THAT(Decoded(label, pdf), ::testing::Contains(std::string("]L2PDF417 oracle 0123456789")));
  EXPECT_THAT(Decoded(label, upce), ::testing::Contains(std::string("]E001234565")));

  auto dark = [&](int x, int y) { return label.rect().contains(x, y) && qGray(label.pixel(x, y)) < 128; };
  // Printer-font texts leave ink in their fields.
  int ink = 0;
  for (int y = text.GetTopDots(); y < text.GetTopDots() + 40; ++y)
    for (int x = text.GetLeftDots(); x < text.GetLeftDots() + 200; ++x) ink += dark(x, y);
  EXPECT_GT(ink, 200);
  // The box frame and the line where the model puts them.
  const int bx = box.GetLeftDots(), by = box.GetTopDots(), bw = box.GetWidthDots(), bh = box.GetHeightDots();
  EXPECT_TRUE(dark(bx + 2, by + bh / 2) && dark(bx + bw - 3, by + bh / 2) && dark(bx + bw / 2, by + 2) &&
              dark(bx + bw / 2, by + bh - 3));
  EXPECT_FALSE(dark(bx + bw / 2, by + bh / 2));
  EXPECT_TRUE(dark(line.GetLeftDots() + 5, line.GetTopDots() + 1) &&
              dark(line.GetLeftDots() + line.GetWidthDots() - 5, line.GetTopDots() + 1));
  EXPECT_FALSE(dark(line.GetLeftDots() + 5, line.GetTopDots() + line.GetHeightDots() + 3));

  // The uploaded graphic: the data decoded back is the model's own bitmap, dot for dot...
  const qsizetype at = job.indexOf("~DGR:0");
  ASSERT_GE(at, 0);
  const qsizetype dataAt = job.indexOf(',', at) + 1;
  const TDecodedGraphic graphic = DecodeGraphicHex(job.mid(dataAt, job.indexOf("\r\n", dataAt) - dataAt));
  const QImage model = upceBitmap.convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(int(graphic.Rows.size()), model.height());
  int differ = 0;
  for (int y = 0; y < model.height(); ++y)
    for (int x = 0; x < model.width(); ++x) differ += graphic.Dark(x, y) != ZPLPixelIsDark(model.pixel(x, y));
  EXPECT_EQ(differ, 0);
  // ... and the renderer puts its dots where the designer put the object, within one dot
  // (rows filled with "!" it misdraws; they were checked through the data above).
  int misplaced = 0, checked = 0;
  const int gx = upce.GetLeftDots(), gy = upce.GetTopDots();
  for (int y = 0; y < model.height(); ++y) {
    if (graphic.BlackFill[y]) continue;
    for (int x = 0; x < model.width(); ++x) {
      if (!graphic.Dark(x, y)) continue;
      ++checked;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = dark(gx + x + dx, gy + y + dy);
      misplaced += !near;
    }
  }
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(misplaced, 0);
}

}  // namespace

// Of the kinds beyond the common ones the renderer draws the 2 of 5 family and Code 39
// with a check character; the others it writes as plain text, so only their commands are
// checked (zebra_barcodes_test).
TEST_F(ZebraRenderOracleTest, InterleavedTwoOfFiveAndHibcDecode) {
  const QString file = Folder + "/kinds.zpl";
  TRig rig(file);
  rig.Label.Width = 1000;
  rig.Label.Height = 1500;
  TBarcodeModel& itf = AddCode(rig, "ITF", bc2of5, 50, 50, 2);
  itf.SetText(QStringLiteral("12345678"));
  TBarcodeModel& itfSum = AddCode(rig, "ITFSum", bc2of5Sum, 50, 350, 2);
  itfSum.SetText(QStringLiteral("12345670"));
  TBarcodeModel& itf14 = AddCode(rig, "ITF14", bcITF14, 50, 650, 2);
  itf14.SetText(QStringLiteral("12345678901231"));
  TBarcodeModel& hibc = AddCode(rig, "HIBC", bcHIBC, 50, 950, 2);
  hibc.SetText(QStringLiteral("+A99912345"));

  RunJob(rig.Driver, rig.Label, {});
  QString error;
  const std::vector<QImage> pictures = RenderZpl(ReadFile(file), 100, 150, 8, &error);
  ASSERT_FALSE(pictures.empty()) << error.toStdString();
  const QImage& label = pictures.back();
  label.save(Folder + "/kinds.png");

  EXPECT_THAT(Decoded(label, itf), ::testing::Contains(std::string("]I012345678")));
  // The printer's check digit replaces the stored one, and ITF-14 gets its own.
  EXPECT_THAT(Decoded(label, itfSum), ::testing::Contains(std::string("]I012345670")));
  EXPECT_THAT(Decoded(label, itf14), ::testing::Contains(std::string("]I112345678901231")));
  // The renderer leaves off the modulo-43 character the printer appends: the data comes first.
  EXPECT_THAT(Decoded(label, hibc), ::testing::Contains(::testing::StartsWith("]A0+A99912345")));
}

}  // namespace ZplTest
