// A whole label through both TPCL drivers: every object gets its command, every command is
// framed, every inline graphic (read back by ImageMagick) is the object's own bitmap turned
// onto the label dot for dot, and the barcodes that go as graphics still scan (zxing-cpp).

#include <gtest/gtest.h>

#include "app/picture_files.h"
#include "printers/support/bmp_reading.h"
#include "printers/support/whole_label_fixture.h"
#include "tpcl_test_support.h"

#include <QRegularExpression>
#include <algorithm>

namespace TpclTest {

namespace {

class TpclWholeLabelTest : public DriverTest::TWholeLabelFolderTest {};

template <class TRig>
void CheckWholeLabel(const QString& folder, const QString& pictureFile, TPrinters model, TPrintDirection direction,
                     int expectedGraphics) {
  if (DriverTest::ImageMagickCommand().isEmpty()) GTEST_SKIP() << "ImageMagick is missing";
  const QString port = folder + QStringLiteral("/job.prn");
  TRig rig(port, model);
  const DriverTest::TWholeLabel whole =
      DriverTest::FillWholeLabel(rig.Label, pictureFile, QStringLiteral("Hello TPCL"));
  rig.Label.Direction = direction;
  rig.Label.Cut = 1;
  // The objects that go as graphics, in label order.
  QList<IThObjectModel*> graphicObjects{whole.TrueType, whole.Picture};
  for (IThObjectModel* m : whole.Scans.keys())
    if (rig.Driver.IsSentOnlyAsBitmap(*m)) graphicObjects << m;
  std::stable_sort(graphicObjects.begin(), graphicObjects.end(), [&](IThObjectModel* a, IThObjectModel* b) {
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
  ASSERT_EQ(graphics.size(), graphicObjects.size());
  for (int i = 0; i < graphics.size(); ++i) {
    IThObjectModel& object = *graphicObjects[i];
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
      const std::vector<TZxDecoded> scanned = DriverTest::ScanFramed(read);
      ASSERT_FALSE(scanned.empty()) << "nothing decoded";
      EXPECT_EQ(DriverTest::DecodedText(scanned.front()), whole.Scans[&object]);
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
