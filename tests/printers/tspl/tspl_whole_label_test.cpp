// A whole label through the TSPL driver: every object gets its command, every line is a
// known command with balanced quotes, every PCX upload (read back by netpbm) is the object's
// own graphic dot for dot, and the barcodes that go as pictures still scan (zxing-cpp).

#include <gtest/gtest.h>

#include "app/picture_files.h"
#include "barcodes/support/zxing_decode.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/drivers/field_placement.h"
#include "printers/support/bmp_reading.h"
#include "printers/support/pcx_reading.h"
#include "tspl_test_support.h"

#include <QImageWriter>
#include <QPainter>
#include <algorithm>

namespace TsplTest {

namespace {

std::vector<TZxDecoded> Scan(const QImage& image) {
  const int margin = 20;
  QImage framed(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_Grayscale8);
  framed.fill(Qt::white);
  QPainter(&framed).drawImage(margin, margin, image);
  std::vector<uint8_t> lum;
  for (int y = 0; y < framed.height(); ++y)
    lum.insert(lum.end(), framed.constScanLine(y), framed.constScanLine(y) + framed.width());
  return ZxDecodeImage(lum, framed.width(), framed.height());
}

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

class TsplWholeLabelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QImage drawing(160, 120, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    QPainter painter(&drawing);
    painter.fillRect(0, 0, 160, 10, Qt::black);
    painter.fillRect(20, 30, 50, 70, Qt::black);
    painter.end();
    PictureFile = Folder + QStringLiteral("/picture.png");
    ASSERT_TRUE(QImageWriter(PictureFile, "png").write(drawing));
  }
  QString Folder, PictureFile;
};

struct TWhole {
  TTextTTModel* TrueType = nullptr;
  TBitmapPictureModel* Picture = nullptr;
  QMap<IThObjectModel*, QString> Scans;  // what each graphic barcode decodes to
};

TWhole Fill(TTscRig& rig, const QString& pictureFile) {
  TFakePrinterLabel& label = rig.Label;
  TWhole whole;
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
  TTextTTModel& tt = label.Add<TTextTTModel>(QStringLiteral("TrueType"));
  tt.SetBoundsMM(500, 30, 400, 60);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(14);
  tt.SetFont(font);
  tt.SetText(QStringLiteral("TrueType text"));
  tt.SetOrientation(fo270);
  whole.TrueType = &tt;
  auto picture = std::make_unique<TBitmapPictureModel>(&label, pictureFile);
  picture->SetObjectName(QStringLiteral("Picture"));
  picture->SetBoundsMM(600, 120, 200, 150);
  picture->SetOrientation(fo90);
  whole.Picture = picture.get();
  label.Models.push_back(std::move(picture));
  TRectangleModel& box = label.Add<TRectangleModel>(QStringLiteral("Box"));
  box.SetBoundsMM(20, 20, 960, 1360);
  box.SetLineSizeMM(5);
  label.Add<TLineModel>(QStringLiteral("Line")).SetBoundsMM(50, 280, 900, 5);
  const auto barcode = [&](const char* name, TBarcodes kind, const QString& value, int top) -> TBarcodeModel& {
    TBarcodeModel& m = label.Add<TBarcodeModel>(QString::fromLatin1(name));
    m.SetKind(kind);
    m.SetBoundsMM(50, top, 800, 120);
    m.SetThinBar(3);
    m.SetThickBar(6);
    m.SetHumanReadable(false);
    m.SetText(value);
    return m;
  };
  barcode("Code128", bc128, QStringLiteral("ABC-123"), 300);
  barcode("EAN13", bcEAN13, QStringLiteral("501234567890"), 430);
  TBarcodeModel& gs1 = barcode("GS1", bcEAN128, QString(), 560);
  TIZRecord* t = gs1.GetEAN128();
  t[iz10] = {true, false, QStringLiteral("ABC"), {}, 1};
  t[iz21] = {true, false, QStringLiteral("123"), {}, 2};
  gs1.SetText(QString());
  barcode("QR", bcQRCode, QStringLiteral("https://example.com/q?id=42"), 690).SetThinBar(4);
  barcode("DataMatrix", bcDatamatrix, QStringLiteral("DM-0042"), 850).SetThinBar(4);
  barcode("PDF417", bcPDF417, QStringLiteral("PDF417 text"), 1000);
  TBarcodeModel& forced = barcode("Forced", bc3of9, QStringLiteral("CODE39"), 1200);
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
  TWhole whole = Fill(rig, pictureFile);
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
      const std::vector<TZxDecoded> scanned = Scan(read);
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
