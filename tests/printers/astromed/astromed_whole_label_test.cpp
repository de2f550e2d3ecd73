// A whole label through the Astro-Med driver: every graphic is uploaded once under its name
// and recalled by a field of that name, every object gets its field, no barcode field lacks
// its symbology or its recall, every PCX (read back by netpbm) is the object's own bitmap dot
// for dot, and the barcodes that go as graphics still scan (zxing-cpp).

#include <gtest/gtest.h>

#include "astromed_test_support.h"
#include "printers/support/bmp_reading.h"
#include "printers/support/whole_label_fixture.h"

#include <algorithm>

namespace AstromedTest {

namespace {

// Prints one filled label per direction into a file and checks the job from both ends: the label's
// models say which graphics must appear, the split commands say which did. Texts are loaded once
// for the suite, while SetUp gives each direction a folder named by its ordinal, so the two runs
// don't share a job.prn.
class AstromedWholeLabelTest : public ::testing::TestWithParam<TPrintDirection> {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QStringLiteral("AstromedWholeLabel%1").arg(int(GetParam())));
    PictureFile = DriverTest::WritePictureFile(Folder);
  }
  QString Folder, PictureFile;
};

TEST_P(AstromedWholeLabelTest, EveryGraphicIsUploadedAndRecalledAndIsTheObjectsOwn) {
  if (DriverTest::NetpbmMissing()) GTEST_SKIP() << "netpbm (pcxtoppm) is missing";
  const TPrintDirection direction = GetParam();
  const QString port = Folder + QStringLiteral("/job.prn");
  TAstromedRig rig(port, pmAstromed);
  DriverTest::TWholeLabel whole = DriverTest::FillWholeLabel(rig.Label, PictureFile);
  rig.Label.Direction = direction;
  QMap<QString, IThObjectModel*> graphics;  // by bitmap name
  // Keyed by printer name, so two objects sharing a name would collapse into one entry and miss
  // the count of 6. The values are plain pointers to models the label holds, so the rig has to
  // outlive the upload loop below.
  for (const auto& m : rig.Label.Models)
    if (rig.Driver.IsSentOnlyAsBitmap(*m)) graphics[rig.Driver.GetPrinterBitmapName(1, *m)] = m.get();
  ASSERT_EQ(graphics.size(), 6) << "TrueType, picture, GS1-128, QR, Data Matrix and the forced barcode";
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {3, 1, false, true}, QString());
  const QByteArray job = ReadFile(port);
  const QList<TAstromedCommand> commands = SplitJob(job);
  const auto count = [&](const char* start) {
    // Compares the text after the lead byte. The comma in "BF2," keeps a longer number such as
    // BF25 from being counted with it.
    return std::count_if(commands.begin(), commands.end(),
                         [&](const TAstromedCommand& c) { return c.Text.startsWith(start); });
  };
  EXPECT_EQ(count("BF8,"), 1) << Printable(job);
  EXPECT_EQ(count("BF2,"), 1);
  EXPECT_EQ(count("BF15,"), 1);
  EXPECT_EQ(count("GF"), 2);
  EXPECT_EQ(count("FBHello"), 1);
  EXPECT_EQ(count("FS001,1"), 1) << "the counter counts in the printer";
  EXPECT_EQ(count("PB3,1,3,N"), 1);

  // Every placement is followed by what it places.
  QStringList recalled;
  // A placement is three commands in a row: FL, FC, then the field. The assertion keeps i + 2
  // inside the list when a job ends early.
  for (int i = 0; i < commands.size(); ++i) {
    if (!commands[i].Text.startsWith("FL")) continue;
    ASSERT_LT(i + 2, commands.size());
    EXPECT_TRUE(commands[i + 1].Text.startsWith("FC"));
    const QByteArray& field = commands[i + 2].Text;
    const bool ok =
        field.startsWith("AF") || field.startsWith("BF") || field.startsWith("GF") || field.startsWith("XF");
    EXPECT_TRUE(ok) << "placement " << i << " is followed by " << field.toStdString();
    // Cuts the two letters of XF and the last two characters: a 12-byte field yields the 8 bytes
    // from index 2.
    if (field.startsWith("XF")) recalled << QString::fromLatin1(field.mid(2, field.size() - 4));
  }
  recalled.sort();
  QStringList names = graphics.keys();
  names.sort();
  // Sorted lists rather than sets, so a graphic recalled twice fails as surely as one left out.
  EXPECT_EQ(recalled, names) << "each graphic is recalled once by its name";

  int uploads = 0;
  for (const TAstromedCommand& c : commands) {
    if (!c.Text.startsWith("DP")) continue;
    ++uploads;
    const QString name = QString::fromLatin1(c.Text.mid(c.Text.indexOf(',') + 1));
    // Has to stop the test here: operator[] on an unknown name would insert a null pointer, which
    // the next line dereferences.
    ASSERT_TRUE(graphics.contains(name)) << name.toStdString();
    IThObjectModel& object = *graphics[name];
    SCOPED_TRACE(object.GetObjectName().toStdString());
    const QImage read = DriverTest::Pcxtoppm(c.Pcx);
    const QImage expected =
        rig.Driver.ObjectGraphic(object, direction, 1, TDirectionTurnRule::QuarterPerOrdinal, TGraphicDepth::Mono);
    // The dots are compared as one flat list, which doesn't show where rows break, so the sizes
    // must agree first.
    ASSERT_EQ(read.size(), expected.size());
    const std::vector<bool> dots = DriverTest::BlackDots(read);
    EXPECT_TRUE(dots == DriverTest::BlackDots(expected)) << "dots differ";
    // Two blank pictures would also compare equal; at least one black dot is required.
    EXPECT_GT(std::count(dots.begin(), dots.end(), true), 0);
    if (whole.Scans.contains(&object)) {
      EXPECT_EQ(DriverTest::ScanGraphic(read), whole.Scans[&object]);
    }
  }
  EXPECT_EQ(uploads, graphics.size());
}

INSTANTIATE_TEST_SUITE_P(Directions, AstromedWholeLabelTest, ::testing::Values(pdTopDown, pdRightLeft));

}  // namespace

}  // namespace AstromedTest
