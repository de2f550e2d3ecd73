// A whole label through the TSPL driver: every object gets its command, every line is a
// known command with balanced quotes, every PCX upload (read back by netpbm) is the object's
// own graphic dot for dot, and the barcodes that go as pictures still scan (zxing-cpp).

#include <gtest/gtest.h>

#include "app/picture_files.h"
#include "printers/drivers/field_placement.h"
#include "printers/support/bmp_reading.h"
#include "printers/support/pcx_reading.h"
#include "printers/support/whole_label_fixture.h"
#include "tspl_test_support.h"

#include <algorithm>

namespace TsplTest {

namespace {

// The black dots of an image as the PCX writer reads them (luminance threshold).
std::vector<bool> Dots(const QImage& image) {
  std::vector<bool> dots;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      dots.push_back(299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) <= 127500);
    }
  return dots;
}

class TsplWholeLabelTest : public DriverTest::TWholeLabelFolderTest {};

// The whole label in TSPL's arrangement: printer-font texts in font 2 with a printer-clock
// date, the TrueType text and the picture turned by their orientation; only the forced
// barcode goes as a graphic.
DriverTest::TWholeLabel Fill(TTscRig& rig, const QString& pictureFile) {
  TFakePrinterLabel& label = rig.Label;
  DriverTest::TWholeLabel whole;
  label.Width = 1000;
  label.Height = 1400;
  rig.Driver.RTC = true;
  const auto text = [&](const char* name, int top, const QString& value) -> TNumeratorModel& {
    TNumeratorModel& m = label.Add<TNumeratorModel>(QString::fromLatin1(name));
    m.SetBoundsMM(50, top, 400, 40);
    m.SetPrinterFont(pf2);
    m.SetText(value);
    return m;
  };
  text("Text", 30, QStringLiteral("Hello TSPL"));
  TNumeratorModel& counter = text("Counter", 80, QStringLiteral("001"));
  counter.SetIsCounter(true);
  counter.SetStep(1);
  TNumeratorModel& date = text("Date", 130, QString());
  date.SetIsDate(true);
  date.SetDateFormat(QStringLiteral("dd.MM.yyyy"));
  date.SetSendDateTimeAsPrinterFormat(true);
  whole.TrueType = &DriverTest::AddTrueTypeText(label, 500, 30, 400);
  whole.TrueType->SetOrientation(fo270);
  whole.Picture = &DriverTest::AddPicture(label, pictureFile, 600, 120);
  whole.Picture->SetOrientation(fo90);
  DriverTest::AddBoxAndLine(label, 280);
  using DriverTest::AddWholeLabelBarcode;
  AddWholeLabelBarcode(label, "Code128", bc128, QStringLiteral("ABC-123"), 300);
  AddWholeLabelBarcode(label, "EAN13", bcEAN13, QStringLiteral("501234567890"), 430);
  DriverTest::AddGs1Barcode(label, 560);
  AddWholeLabelBarcode(label, "QR", bcQRCode, QStringLiteral("https://example.com/q?id=42"), 690).SetThinBar(4);
  AddWholeLabelBarcode(label, "DataMatrix", bcDatamatrix, QStringLiteral("DM-0042"), 850).SetThinBar(4);
  AddWholeLabelBarcode(label, "PDF417", bcPDF417, QStringLiteral("PDF417 text"), 1000);
  TBarcodeModel& forced = AddWholeLabelBarcode(label, "Forced", bc3of9, QStringLiteral("CODE39"), 1200);
  forced.SetSendAsBitmap(true);
  whole.Scans[&forced] = QStringLiteral("CODE39");
  return whole;
}

QList<QByteArray> StartingWith(const QList<TTsplLine>& lines, const char* start, const QByteArray& holding = {}) {
  QList<QByteArray> found;
  for (const TTsplLine& line : lines)
    if (line.Text.startsWith(start) && line.Text.contains(holding)) found << line.Text;
  return found;
}

void CheckWholeLabel(const QString& folder, const QString& pictureFile, TPrintDirection direction) {
  if (DriverTest::NetpbmMissing()) GTEST_SKIP() << "netpbm (pcxtoppm) is missing";
  const QString port = folder + QStringLiteral("/job.prn");
  TTscRig rig(port);
  const DriverTest::TWholeLabel whole = Fill(rig, pictureFile);
  rig.Label.Direction = direction;
  RunJob(rig.Driver, rig.Label, {3, 2});
  const QList<TTsplLine> lines = SplitJob(ReadFile(port));

  EXPECT_EQ(StartingWith(lines, "TEXT").size(), 6) << "text, counter and date in both copies";
  EXPECT_EQ(StartingWith(lines, "SET COUNTER @1 1").size(), 2);
  EXPECT_EQ(StartingWith(lines, "BARCODE").size(), 6);
  EXPECT_EQ(StartingWith(lines, "QRCODE").size(), 2);
  EXPECT_EQ(StartingWith(lines, "DMATRIX").size(), 2);
  EXPECT_EQ(StartingWith(lines, "PDF417").size(), 2);
  EXPECT_EQ(StartingWith(lines, "BOX").size(), 2);
  EXPECT_EQ(StartingWith(lines, "BAR ").size(), 2);
  EXPECT_EQ(StartingWith(lines, "PUTPCX").size(), 6) << "TrueType text, picture and forced barcode";
  EXPECT_EQ(StartingWith(lines, "TEXT", "FORMAT$(NOW,\"dd.mm.yyyy\")").size(), 2);
  EXPECT_EQ(StartingWith(lines, "PRINT"), QList<QByteArray>{"PRINT 3,2"});
  EXPECT_EQ(lines.last().Text, "KILL \"*\"");

  // Every upload is placed, and is the object's own graphic.
  QMap<QString, QByteArray> uploads;
  for (const TTsplLine& line : lines)
    if (line.Text.startsWith("DOWNLOAD \"")) uploads[QString::fromLatin1(line.Text.split('"')[1])] = line.File;
  ASSERT_EQ(uploads.size(), 3);
  // The names the job gave (ObjectGraphic below names the models afresh).
  const QString trueTypeName = whole.TrueType->GetBitmapName();
  const QString pictureName = whole.Picture->GetBitmapName();
  for (IThObjectModel* object : {static_cast<IThObjectModel*>(whole.TrueType),
                                 static_cast<IThObjectModel*>(whole.Picture), whole.Scans.firstKey()}) {
    SCOPED_TRACE(object->GetObjectName().toStdString());
    const QString name = object->GetBitmapName();
    ASSERT_TRUE(uploads.contains(name)) << name.toStdString();
    EXPECT_FALSE(StartingWith(lines, "PUTPCX", "\"" + name.toLatin1() + "\"").isEmpty());
    const QImage read = DriverTest::Pcxtoppm(uploads[name]);
    const QImage expected =
        rig.Driver.ObjectGraphic(*object, direction, 1, TDirectionTurnRule::SidewaysOnly, TGraphicDepth::Bits32);
    ASSERT_EQ(read.size(), expected.size());
    const std::vector<bool> dots = Dots(read);
    EXPECT_TRUE(dots == Dots(expected)) << "dots differ";
    EXPECT_GT(std::count(dots.begin(), dots.end(), true), 0);
    if (whole.Scans.contains(object)) {
      const std::vector<TZxDecoded> scanned = DriverTest::ScanFramed(read);
      ASSERT_FALSE(scanned.empty()) << "nothing decoded";
      EXPECT_EQ(QString::fromStdString(scanned.front().Text), whole.Scans[object]);
    }
  }
  // A fo270 TrueType text turns by 270 degrees upright and a whole turn sideways; a picture
  // never turns by its orientation, only with a sideways label.
  const QSize own = whole.TrueType->GetBitmap32(rig.Driver.DPI(), false).size();
  const QSize uploaded = DriverTest::Pcxtoppm(uploads[trueTypeName]).size();
  EXPECT_EQ(uploaded, IsSideways(direction) ? own : own.transposed());
  const QSize picture = whole.Picture->GetBitmap32(rig.Driver.DPI(), false).size();
  const QSize pictureUploaded = DriverTest::Pcxtoppm(uploads[pictureName]).size();
  EXPECT_EQ(pictureUploaded, IsSideways(direction) ? picture.transposed() : picture);
}

TEST_F(TsplWholeLabelTest, EveryObjectGetsItsCommandAndEveryUploadIsTheObjectsOwnGraphic) {
  CheckWholeLabel(Folder, PictureFile, pdTopDown);
}

TEST_F(TsplWholeLabelTest, UploadsTurnWithASidewaysLabel) { CheckWholeLabel(Folder, PictureFile, pdLeftRight); }

}  // namespace

namespace {

// A picture one dot wide and thousands high codes to twice its height: the upload is sized by
// its coded length, never by a guess from its area.
TEST_F(TsplWholeLabelTest, ANarrowTallPictureUploadsWhole) {
  if (DriverTest::NetpbmMissing()) GTEST_SKIP() << "netpbm (pcxtoppm) is missing";
  QImage tall(1, 6000, QImage::Format_RGB32);
  for (int y = 0; y < tall.height(); ++y) tall.setPixel(0, y, y % 50 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  const QString port = Folder + QStringLiteral("/tall.prn");
  TTscRig rig(port);
  rig.Driver.OpenPort();
  rig.Driver.Bitmap(TBitmapTarget{tall}, QStringLiteral("TALL.PCX"), 1.0, 1.0, false, false, false, pmtDefault, true);
  rig.Driver.Bitmap(TBitmap32Target{tall}, QStringLiteral("TALL32.PCX"), 1.0, 1.0, false, false, false, pmtDefault,
                    false);
  rig.Driver.ClosePort();
  const QList<TTsplLine> lines = SplitJob(ReadFile(port));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].Text.startsWith("DOWNLOAD F,\"TALL.PCX\","));
  EXPECT_TRUE(lines[1].Text.startsWith("DOWNLOAD \"TALL32.PCX\","));
  for (const TTsplLine& line : lines) {
    EXPECT_GT(line.File.size(), tall.height() + 5000);
    const QImage read = DriverTest::Pcxtoppm(line.File);
    ASSERT_EQ(read.size(), tall.size());
    EXPECT_TRUE(Dots(read) == Dots(tall));
  }
}

}  // namespace

}  // namespace TsplTest
