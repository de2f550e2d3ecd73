// A whole label through the SBPL driver: every object gets its field, no barcode field lacks
// its symbology, every graphic comes right after its own object's placement, every PCX
// (read back by netpbm) is the object's own bitmap dot for dot, and the barcodes that go as
// graphics still scan (zxing-cpp).

#include <gtest/gtest.h>

#include "printers/support/bmp_reading.h"
#include "printers/support/whole_label_fixture.h"
#include "sbpl_test_support.h"

#include <algorithm>

namespace SbplTest {

namespace {

class SbplWholeLabelTest : public ::testing::TestWithParam<TPrintDirection> {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QStringLiteral("SbplWholeLabel%1").arg(int(GetParam())));
    PictureFile = DriverTest::WritePictureFile(Folder);
  }
  QString Folder, PictureFile;
};

// The corner placement a graphic must follow: its box turned onto the printer, in dots.
std::pair<QByteArray, QByteArray> ExpectedCorner(TSatosPrinters& driver, const TFakePrinterLabel& label,
                                                 IThObjectModel& model, TPrintDirection direction) {
  const int l = driver.MMtoDots(model.GetLeftMM(), 0), t = driver.MMtoDots(model.GetTopMM(), 0);
  const int h = driver.MMtoDots(model.GetHeightMM(), 0);
  const int labelHeight = driver.MMtoDots(label.Height, 0);
  const int v = direction == pdLeftRight ? l : t;
  const int across = direction == pdLeftRight ? labelHeight - t - h : l;
  return {QString::asprintf("V%.4d", v).toLatin1(), QString::asprintf("H%.4d", across).toLatin1()};
}

TEST_P(SbplWholeLabelTest, EveryObjectGetsItsFieldAndEveryGraphicIsTheObjectsOwn) {
  if (DriverTest::NetpbmMissing()) GTEST_SKIP() << "netpbm (pcxtoppm) is missing";
  const TPrintDirection direction = GetParam();
  const QString port = Folder + QStringLiteral("/job.prn");
  TSatoRig rig(port, pmSatoCX200);
  DriverTest::TWholeLabel whole = DriverTest::FillWholeLabel(rig.Label, PictureFile);
  rig.Label.Direction = direction;
  QList<IThObjectModel*> graphics;
  for (const auto& m : rig.Label.Models)
    if (rig.Driver.IsSentOnlyAsBitmap(*m)) graphics << m.get();
  ASSERT_EQ(graphics.size(), 7) << "TrueType, picture, GS1-128, QR, Data Matrix, PDF417 and the forced barcode";
  // Uploads asked for ahead of the format still send nothing: every graphic goes inline.
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {3, 1, false, true}, QString());
  const QByteArray job = ReadFile(port);
  const QList<TSbplCommand> commands = SplitJob(job);
  const auto count = [&](const char* start) {
    return std::count_if(commands.begin(), commands.end(),
                         [&](const TSbplCommand& c) { return c.Text.startsWith(start); });
  };
  EXPECT_EQ(count("BG"), 1) << Printable(job);
  EXPECT_EQ(count("B3"), 1);
  EXPECT_EQ(count("FW"), 2);
  EXPECT_EQ(count("RDB00,P10,P10,Hello"), 1);
  EXPECT_EQ(count("F0001+0001,03"), 1) << "the counter counts in the printer";
  EXPECT_EQ(count("Q3"), 1);

  // A turned placement is always followed by the field it places: a counter's increment, a
  // font or a symbology, never the next placement.
  for (int i = 0; i + 3 < commands.size(); ++i) {
    const QByteArray& p = commands[i].Text;
    if (p.size() != 2 || p[0] != '%' || p == "%0") continue;
    const QByteArray& field = commands[i + 3].Text;
    const bool ok = field.startsWith("F") || field.startsWith("RD") || field.startsWith("PS") ||
                    field.startsWith("PR") || field.startsWith("B");
    EXPECT_TRUE(ok) << "placement " << i << " is followed by " << field.toStdString();
  }

  int graphic = 0;
  for (int i = 0; i < commands.size(); ++i) {
    if (!commands[i].Text.startsWith("GP")) continue;
    ASSERT_LT(graphic, graphics.size());
    IThObjectModel& object = *graphics[graphic++];
    SCOPED_TRACE(object.GetObjectName().toStdString());
    ASSERT_GE(i, 3);
    const auto [v, h] = ExpectedCorner(rig.Driver, rig.Label, object, direction);
    EXPECT_EQ(commands[i - 3].Text, "%0");
    EXPECT_EQ(commands[i - 2].Text, v) << "the graphic follows its own object's placement";
    EXPECT_EQ(commands[i - 1].Text, h);
    const QImage read = DriverTest::Pcxtoppm(commands[i].Pcx);
    const QImage expected =
        rig.Driver.ObjectGraphic(object, direction, 1, TDirectionTurnRule::QuarterPerOrdinal, TGraphicDepth::Mono);
    ASSERT_EQ(read.size(), expected.size());
    const std::vector<bool> dots = DriverTest::BlackDots(read);
    EXPECT_TRUE(dots == DriverTest::BlackDots(expected)) << "dots differ";
    EXPECT_GT(std::count(dots.begin(), dots.end(), true), 0);
    if (whole.Scans.contains(&object)) {
      EXPECT_EQ(DriverTest::ScanGraphic(read), whole.Scans[&object]);
    }
  }
  EXPECT_EQ(graphic, graphics.size());
}

INSTANTIATE_TEST_SUITE_P(Directions, SbplWholeLabelTest, ::testing::Values(pdTopDown, pdLeftRight));

}  // namespace

}  // namespace SbplTest
