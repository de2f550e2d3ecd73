// A whole label printed through the EPL2 and Easy Plug drivers: every object gets its
// command, ITF-14 goes once, GS1-128 goes as a graphic, every graphic uploaded is placed, pictures read back by netpbm
// equal the objects' bitmaps and barcodes drawn as graphics scan with zxing-cpp.

#include <gtest/gtest.h>

#include "job_parsers.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/support/pcx_reading.h"
#include "printers/support/whole_label_fixture.h"

#include <QProcess>
#include <algorithm>

namespace Epl2EasyPlugTest {
using DriverTest::NetpbmMissing;
using DriverTest::PbmThroughNetpbm;
using DriverTest::Pcxtoppm;
using DriverTest::Thresholded;
using DriverTest::TWhiteDots;

namespace {

// What each barcode drawn as a graphic reads back as.
const std::map<QString, std::pair<std::string, std::string>> GraphicBarcodes{
    {QStringLiteral("QR"), {"QRCode", "https://example.com/q?id=42"}},
    {QStringLiteral("DataMatrix"), {"DataMatrix", "DM-0042"}},
    {QStringLiteral("PDF417"), {"PDF417", "PDF417 TEXT"}},
    {QStringLiteral("Code39Graphic"), {"Code39", "GRAPHIC39"}},
    {QStringLiteral("GS1"), {"Code128", "010950110153000310ABC"}},
};

template <class TRig>
struct TWholeLabel {
  TWholeLabel(const QString& port, TPrinters model, const QString& pictureFile) : Rig(port, model) {
    TFakePrinterLabel& label = Rig.Label;
    Rig.Driver.SetNewDPI(203.2);
    label.Width = 1000;
    label.Height = 1000;
    DriverTest::AddTextAndCounter(label, pf2, 0, QStringLiteral("Hello")).SetFillingZero(QStringLiteral("0"));
    TTextTTModel& trueType = label.Add<TTextTTModel>(QStringLiteral("TrueType"));
    trueType.SetBoundsMM(50, 80, 300, 60);
    trueType.SetText(QStringLiteral("TrueType"));
    trueType.SetID(1);
    TRectangleModel& box = label.Add<TRectangleModel>(QStringLiteral("Box"));
    box.SetBoundsMM(20, 20, 960, 960);
    box.SetLineSizeMM(5);
    label.Add<TLineModel>(QStringLiteral("Line")).SetBoundsMM(50, 150, 900, 5);
    const auto barcode = [&](const char* name, TBarcodes kind, const QString& value, int left, int top) -> auto& {
      return DriverTest::AddBarcodeBox(label, QString::fromLatin1(name), kind, value, {left, top, 400, 120}, 2, 5,
                                       true);
    };
    barcode("Code128", bc128, QStringLiteral("ABC-123"), 50, 170);
    barcode("EAN13", bcEAN13, QStringLiteral("5901234123457"), 500, 170);
    TBarcodeModel& gs1 = barcode("GS1", bcEAN128, QString(), 50, 310);
    TIZRecord* table = gs1.GetEAN128();
    table[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
    table[iz10] = {true, false, QStringLiteral("ABC"), {}, 2};
    gs1.SetText(QString());  // the symbol is laid out anew from the table
    barcode("ITF14", bcITF14, QStringLiteral("1540014128876"), 500, 310);
    barcode("QR", bcQRCode, QStringLiteral("https://example.com/q?id=42"), 50, 450).SetThinBar(4);
    barcode("DataMatrix", bcDatamatrix, QStringLiteral("DM-0042"), 300, 450).SetThinBar(4);
    barcode("PDF417", bcPDF417, QStringLiteral("PDF417 TEXT"), 500, 450).SetThinBar(2);
    TBarcodeModel& code39 = barcode("Code39Graphic", bc3of9, QStringLiteral("GRAPHIC39"), 50, 700);
    code39.SetHumanReadable(false);
    code39.SetSendAsBitmap(true);
    auto picture = std::make_unique<TBitmapPictureModel>(&label, pictureFile);
    picture->SetObjectName(QStringLiteral("Picture"));
    picture->SetID(2);
    picture->SetBoundsMM(600, 700, 200, 150);
    Picture = picture.get();
    label.Models.push_back(std::move(picture));
  }
  TRig Rig;
  TBitmapPictureModel* Picture = nullptr;
};

class Epl2EasyPlugWholeLabelTest : public DriverTest::TWholeLabelFolderTest {
 protected:
  Epl2EasyPlugWholeLabelTest() : TWholeLabelFolderTest(DriverTest::TPictureInks::Coloured) {}
};

int CountStarting(const QList<QByteArray>& lines, const char* start) {
  return int(std::count_if(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.startsWith(start); }));
}

TEST_F(Epl2EasyPlugWholeLabelTest, Epl2JobHoldsEveryObjectAndItsGraphicsReadBack) {
  if (NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  const QString file = Folder + "/epl2.prn";
  QMap<QString, QImage> expected;
  QMap<QString, QString> names;  // object -> graphic name
  {
    TWholeLabel<TEpl2Rig> whole(file, pmAveryAP24, PictureFile);
    whole.Rig.Driver.JobOptions().PrintName = QStringLiteral("WHOL");
    DriverTest::RunLabelJob(whole.Rig.Driver, whole.Rig.Label, {3, 1, false, true}, QStringLiteral("WHOLE"));
    const double dpi = whole.Rig.Driver.DPI();
    expected[QStringLiteral("Picture")] = Thresholded(whole.Picture->GetBitmap32(dpi, false));
    for (const QString& name :
         {QStringLiteral("Picture"), QStringLiteral("TrueType"), QStringLiteral("QR"), QStringLiteral("DataMatrix"),
          QStringLiteral("PDF417"), QStringLiteral("Code39Graphic"), QStringLiteral("GS1")})
      names[name] = whole.Rig.Label.GetModel(name)->GetBitmapName();
  }
  const QList<TEpl2Command> commands = SplitEpl2Job(ReadFile(file));
  QList<QByteArray> lines;
  QMap<QString, QByteArray> uploads;
  for (const TEpl2Command& c : commands) {
    lines << c.Line;
    if (c.Line.startsWith("GM")) uploads[QString::fromLatin1(c.Line.mid(3, c.Line.indexOf('"', 3) - 3))] = c.Pcx;
  }
  // Text and counter.
  EXPECT_EQ(CountStarting(lines, "A"), 2);
  // Code 128, EAN-13 and ITF-14 once each.
  EXPECT_EQ(CountStarting(lines, "B"), 3);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.contains(",2U,"); }), 1);
  EXPECT_EQ(CountStarting(lines, "X"), 1);
  EXPECT_EQ(CountStarting(lines, "LO"), 1);
  // Seven graphics, each uploaded and placed under one name.
  EXPECT_EQ(CountStarting(lines, "GG"), 7);
  EXPECT_EQ(uploads.size(), 7) << lines.join('\n').toStdString();
  for (auto it = names.begin(); it != names.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    ASSERT_TRUE(uploads.contains(it.value())) << it.value().toStdString();
    const QImage read = Pcxtoppm(uploads[it.value()]);
    ASSERT_FALSE(read.isNull());
    if (expected.contains(it.key())) {
      EXPECT_EQ(read, expected[it.key()]);
    }
    if (const auto code = GraphicBarcodes.find(it.key()); code != GraphicBarcodes.end()) {
      const std::vector<TZxDecoded> scanned = DriverTest::ScanFramed(read);
      ASSERT_EQ(scanned.size(), 1u);
      EXPECT_EQ(scanned[0].Format, code->second.first);
      EXPECT_EQ(scanned[0].Text, code->second.second);
    }
  }
  EXPECT_EQ(lines.last(), "P3");
}

TEST_F(Epl2EasyPlugWholeLabelTest, EasyPlugJobPlacesEveryGraphicItUploads) {
  if (NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  const QString file = Folder + "/easyplug.prn";
  QImage picture;
  {
    TWholeLabel<TEasyPlugRig> whole(file, pmAveryAP7t200, PictureFile);
    DriverTest::RunLabelJob(whole.Rig.Driver, whole.Rig.Label, {3, 1, false, true}, QStringLiteral("WHOLE"));
    picture = whole.Picture->GetBitmap32(whole.Rig.Driver.DPI(), false);
  }
  const QList<QByteArray> commands = SplitEasyPlugJob(ReadFile(file));
  QList<QByteArray> graphics;
  QList<int> placed;
  for (const QByteArray& c : commands) {
    if (c.startsWith("DK")) graphics << c;
    if (c.startsWith("YK")) placed << c.mid(2, c.indexOf('/') - 2).toInt();
  }
  // TrueType text, GS1-128, QR, Data Matrix, PDF417, ITF-14, the Code 39 graphic and the picture.
  ASSERT_EQ(graphics.size(), 8);
  EXPECT_EQ(placed, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(CountStarting(commands, "YT"), 2);  // text, counter
  EXPECT_EQ(CountStarting(commands, "YB"), 2);  // Code 128, EAN-13
  EXPECT_EQ(CountStarting(commands, "YR"), 1);
  EXPECT_EQ(CountStarting(commands, "YL"), 1);
  EXPECT_TRUE(HoldsCommands(ReadFile(file), "#Q3#G"));

  // Each graphic read by netpbm: the picture dot for dot, the barcodes scan.
  int scannedCodes = 0;
  bool pictureFound = false;
  const QImage expected = Thresholded(picture, TWhiteDots::Light, (picture.width() + 7) / 8 * 8);
  for (const QByteArray& graphic : graphics) {
    const QImage read = PbmThroughNetpbm(DKToPbm(graphic));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.width() % 8, 0);
    if (read == expected) pictureFound = true;
    const std::vector<TZxDecoded> scanned = DriverTest::ScanFramed(read);
    if (scanned.size() == 1) {
      ++scannedCodes;
      const bool known =
          std::any_of(GraphicBarcodes.begin(), GraphicBarcodes.end(),
                      [&](const auto& code) {
                        return code.second.first == scanned[0].Format && code.second.second == scanned[0].Text;
                      }) ||
          (scanned[0].Format == "ITF" && scanned[0].Text == "15400141288763");
      EXPECT_TRUE(known) << scanned[0].Format << " " << scanned[0].Text;
    }
  }
  EXPECT_TRUE(pictureFound);
  EXPECT_EQ(scannedCodes, 6);
}

// A GS1-128 with a variable-length value before another goes as a graphic both languages
// place like any other, and zxing-cpp reads it as a GS1 symbol (FNC1 first) with the element
// string: neither B nor #YB can say FNC1.
TEST_F(Epl2EasyPlugWholeLabelTest, GS1128IsAGraphicThatReadsAsGS1) {
  if (NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  const auto addGS1 = [](TFakePrinterLabel& label) {
    label.Width = 1000;
    label.Height = 500;
    TBarcodeModel& gs1 = DriverTest::AddBarcodeBox(label, QStringLiteral("GS1"), bcEAN128, QStringLiteral("GS1"),
                                                   {50, 50, 800, 250}, 2, 5, true);
    TIZRecord* table = gs1.GetEAN128();
    table[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
    table[iz10] = {true, false, QStringLiteral("AB-12"), {}, 2};
    table[iz21] = {true, false, QStringLiteral("4711"), {}, 3};
    gs1.SetText(QStringLiteral("GS1"));  // the symbol is laid out anew from the table
  };
  const QString expected = QStringLiteral(
      "]C1010950110153000310AB-12\x1d"
      "214711");

  const QString epl2File = Folder + "/gs1.epl";
  {
    TEpl2Rig rig(epl2File, pmAveryAP24);
    rig.Driver.SetNewDPI(203.2);
    addGS1(rig.Label);
    DriverTest::RunLabelJob(rig.Driver, rig.Label, {1, 1, false, true}, QStringLiteral("GS1"));
  }
  const QList<TEpl2Command> epl2 = SplitEpl2Job(ReadFile(epl2File));
  QStringList epl2Reads;
  for (const TEpl2Command& c : epl2) {
    EXPECT_FALSE(c.Line.startsWith("B")) << c.Line.toStdString();
    if (c.Line.startsWith("GM")) epl2Reads << DriverTest::ScanGraphic(Pcxtoppm(c.Pcx));
  }
  EXPECT_EQ(epl2Reads, QStringList{expected});
  EXPECT_EQ(std::count_if(epl2.begin(), epl2.end(), [](const TEpl2Command& c) { return c.Line.startsWith("GG"); }), 1);

  const QString easyPlugFile = Folder + "/gs1.avy";
  {
    TEasyPlugRig rig(easyPlugFile, pmAveryAP7t200);
    rig.Driver.SetNewDPI(203.2);
    addGS1(rig.Label);
    DriverTest::RunLabelJob(rig.Driver, rig.Label, {1, 1, false, true}, QStringLiteral("GS1"));
  }
  const QList<QByteArray> easyPlug = SplitEasyPlugJob(ReadFile(easyPlugFile));
  QStringList easyPlugReads;
  for (const QByteArray& c : easyPlug) {
    EXPECT_FALSE(c.startsWith("YB")) << c.toStdString();
    if (c.startsWith("DK")) easyPlugReads << DriverTest::ScanGraphic(PbmThroughNetpbm(DKToPbm(c)));
  }
  EXPECT_EQ(easyPlugReads, QStringList{expected});
  EXPECT_EQ(CountStarting(easyPlug, "YK"), 1);
}

}  // namespace

}  // namespace Epl2EasyPlugTest
