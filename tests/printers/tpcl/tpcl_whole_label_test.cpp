// A whole label through both TPCL drivers: every object gets its command, every command is
// framed, every inline graphic (read back by ImageMagick) is the object's own bitmap turned
// onto the label dot for dot, and the barcodes that go as graphics still scan (zxing-cpp).

#include <gtest/gtest.h>

#include "app/picture_files.h"
#include "barcodes/support/zxing_decode.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/support/bmp_reading.h"
#include "tpcl_test_support.h"

#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace TpclTest {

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

class TpclWholeLabelTest : public ::testing::Test {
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

// The label's objects; returns those that go as graphics, in label order, and the decoded text
// expected of each graphic barcode (empty for the others).
struct TWhole {
  QList<IThObjectModel*> Graphics;
  QMap<IThObjectModel*, QString> Scans;
};

TWhole Fill(TFakePrinterLabel& label, const QString& pictureFile) {
  TWhole whole;
  label.Width = 1000;
  label.Height = 1400;
  TNumeratorModel& text = label.Add<TNumeratorModel>(QStringLiteral("Text"));
  text.SetBoundsMM(50, 30, 400, 40);
  text.SetPrinterFont(pfSansSerif);
  text.SetFontHeight(10);
  text.SetText(QStringLiteral("Hello TPCL"));
  TNumeratorModel& counter = label.Add<TNumeratorModel>(QStringLiteral("Counter"));
  counter.SetBoundsMM(500, 30, 200, 40);
  counter.SetPrinterFont(pfSansSerif);
  counter.SetFontHeight(10);
  counter.SetText(QStringLiteral("001"));
  counter.SetIsCounter(true);
  counter.SetStep(1);
  TTextTTModel& tt = label.Add<TTextTTModel>(QStringLiteral("TrueType"));
  tt.SetBoundsMM(50, 80, 500, 60);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(14);
  tt.SetFont(font);
  tt.SetText(QStringLiteral("TrueType text"));
  whole.Graphics << &tt;
  auto picture = std::make_unique<TBitmapPictureModel>(&label, pictureFile);
  picture->SetObjectName(QStringLiteral("Picture"));
  picture->SetBoundsMM(600, 80, 200, 150);
  whole.Graphics << picture.get();
  label.Models.push_back(std::move(picture));
  TRectangleModel& box = label.Add<TRectangleModel>(QStringLiteral("Box"));
  box.SetBoundsMM(20, 20, 960, 1360);
  box.SetLineSizeMM(5);
  label.Add<TLineModel>(QStringLiteral("Line")).SetBoundsMM(50, 250, 900, 5);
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
  barcode("Code128", bc128, QStringLiteral("ABC-123"), 280);
  barcode("EAN13", bcEAN13, QStringLiteral("501234567890"), 420);
  TBarcodeModel& gs1 = barcode("GS1", bcEAN128, QString(), 560);
  TIZRecord* t = gs1.GetEAN128();
  t[iz10] = {true, false, QStringLiteral("ABC"), {}, 1};
  t[iz21] = {true, false, QStringLiteral("123"), {}, 2};
  gs1.SetText(QString());  // the text follows the table
  whole.Scans[&gs1] = QStringLiteral(
      "]C110ABC\x1d"
      "21123");
  TBarcodeModel& qr = barcode("QR", bcQRCode, QStringLiteral("https://example.com/q?id=42"), 700);
  qr.SetThinBar(4);
  whole.Scans[&qr] = QStringLiteral("https://example.com/q?id=42");
  TBarcodeModel& dm = barcode("DataMatrix", bcDatamatrix, QStringLiteral("DM-0042"), 860);
  dm.SetThinBar(4);
  whole.Scans[&dm] = QStringLiteral("DM-0042");
  TBarcodeModel& pdf = barcode("PDF417", bcPDF417, QStringLiteral("PDF417 text"), 1000);
  whole.Scans[&pdf] = QStringLiteral("PDF417 text");
  TBarcodeModel& forced = barcode("Forced", bc3of9, QStringLiteral("CODE39"), 1200);
  forced.SetSendAsBitmap(true);
  whole.Scans[&forced] = QStringLiteral("CODE39");
  return whole;
}

// The decoded text as compared: GS1 content with its symbology identifier and GS separators.
QString Decoded(const TZxDecoded& d) {
  QString text = QString::fromStdString(d.Text);
  if (d.GS1) text = QString::fromStdString(d.SymbologyId) + text;
  return text;
}

template <class TRig>
void CheckWholeLabel(const QString& folder, const QString& pictureFile, TPrinters model, TPrintDirection direction,
                     int expectedGraphics) {
  if (DriverTest::ImageMagickCommand().isEmpty()) GTEST_SKIP() << "ImageMagick is missing";
  const QString port = folder + QStringLiteral("/job.prn");
  TRig rig(port, model);
  TWhole whole = Fill(rig.Label, pictureFile);
  rig.Label.Direction = direction;
  rig.Label.Cut = 1;
  for (IThObjectModel* m : whole.Scans.keys())
    if (rig.Driver.IsSentOnlyAsBitmap(*m)) whole.Graphics << m;
  std::stable_sort(whole.Graphics.begin(), whole.Graphics.end(), [&](IThObjectModel* a, IThObjectModel* b) {
    return rig.Label.IndexOfModel(a) < rig.Label.IndexOfModel(b);
  });
  // Graphics asked to be uploaded first still go only inline: an upload sends nothing.
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {3, 1, false, true}, QString());
  const QByteArray job = ReadFile(port);
  const QList<TTpclCommand> commands = SplitJob(job);
  const auto count = [&](const char* start) {
    return std::count_if(commands.begin(), commands.end(),
                         [&](const TTpclCommand& c) { return c.Text.startsWith(start); });
  };
  EXPECT_EQ(count("PC"), 2) << Printable(job);
  EXPECT_EQ(count("LC"), 2);
  EXPECT_EQ(count("SG"), expectedGraphics);
  EXPECT_EQ(count("XB"), 9 - expectedGraphics);
  EXPECT_EQ(count("XS;I,0003,"), 1);
  // No barcode field goes out with its placement alone.
  const QRegularExpression placementOnly(QStringLiteral("^XB\\d\\d;(\\d{4},\\d{5},|o\\d+,\\d+;)$"));
  for (const TTpclCommand& c : commands)
    EXPECT_FALSE(placementOnly.match(QString::fromLatin1(c.Text)).hasMatch()) << c.Text.toStdString();
  EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const TTpclCommand& c) {
    return c.Text.startsWith("PC") && c.Text.contains(",+0000000001");
  })) << "the counter counts in the printer";

  QList<TTpclCommand> graphics;
  for (const TTpclCommand& c : commands)
    if (c.Text.startsWith("SG")) graphics << c;
  ASSERT_EQ(graphics.size(), whole.Graphics.size());
  for (int i = 0; i < graphics.size(); ++i) {
    IThObjectModel& object = *whole.Graphics[i];
    SCOPED_TRACE(object.GetObjectName().toStdString());
    ASSERT_GT(graphics[i].Bmp.size(), 30);
    EXPECT_EQ(uchar(graphics[i].Bmp[28]), 1) << "one bit per pixel";
    const QImage read = DriverTest::ReadBmpWithImageMagick(graphics[i].Bmp);
    const QImage expected =
        rig.Driver.ObjectGraphic(object, direction, 1, TDirectionTurnRule::SidewaysOnly, TGraphicDepth::Mono)
            .convertToFormat(QImage::Format_Mono, CreateTwoColorPalette(qRgb(0, 0, 0)), Qt::ThresholdDither);
    ASSERT_EQ(read.size(), expected.size());
    const std::vector<bool> dots = DriverTest::BlackDots(read);
    EXPECT_TRUE(dots == DriverTest::BlackDots(expected)) << "dots differ";
    EXPECT_GT(std::count(dots.begin(), dots.end(), true), 0);
    if (whole.Scans.contains(&object)) {
      const std::vector<TZxDecoded> scanned = Scan(read);
      ASSERT_FALSE(scanned.empty()) << "nothing decoded";
      EXPECT_EQ(Decoded(scanned.front()), whole.Scans[&object]);
    }
  }
}

TEST_F(TpclWholeLabelTest, TecJobGivesEveryObjectItsCommandAndItsGraphicsAreTheObjectsOwn) {
  CheckWholeLabel<TTecRig>(Folder, PictureFile, pmTecBSX4T, pdTopDown, 4);
}

TEST_F(TpclWholeLabelTest, TecGraphicsTurnWithASidewaysLabel) {
  CheckWholeLabel<TTecRig>(Folder, PictureFile, pmTecBSX4T, pdLeftRight, 4);
}

TEST_F(TpclWholeLabelTest, IntermecJobIsNotBlankAndItsGraphicBarcodesScan) {
  CheckWholeLabel<TIntermecRig>(Folder, PictureFile, pmIntermec3400A, pdTopDown, 7);
}

}  // namespace

}  // namespace TpclTest
