/*
 * Checks the set of pictograms in two ways: the shared built-in one from PictogramSet, and small
 * ones built in the test from an index text and a folder. Names come first, as the order, the
 * position and the filter that drops the frame are fixed there; the same names then serve as keys
 * for drawing. Drawn pictures are judged by counting pixels of an exact colour, not by comparison
 * with stored images.
 */
#include "model/picture/pictogram_symbols.h"

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Masks off the alpha byte on both sides, so qRgb with its full alpha also matches a pixel of a
// one-bit or transparent picture. Blended edge pixels have another colour and are not counted.
int Count(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

TEST(PictogramSymbols, TheBuiltInSetInItsOrder) {
  const auto set = PictogramSet();
  const QStringList all = set->GetPictogramNames(false);
  ASSERT_EQ(all.size(), 10);
  EXPECT_EQ(all[6], "FRAME");
  EXPECT_EQ(all[1], "AQUATIC_POLLUT");
  EXPECT_EQ(set->GetPictogramNames(true).size(), 9);
  EXPECT_FALSE(set->GetPictogramNames(true).contains("FRAME"));
  // IndexOf ignores case, while GetBitmap below returns a null picture for the same lower-case
  // name.
  EXPECT_EQ(set->IndexOf(QStringLiteral("skull")), 9);
  EXPECT_EQ(set->IndexOf(QStringLiteral("NONE")), -1);
  // Every pictogram draws something inside the border's square.
  for (const QString& name : all) {
    SCOPED_TRACE(name.toStdString());
    const QImage image = set->GetBitmap(name, 96, 96, QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(96, 96));
    // Of 9216 pixels more than 200 must differ from white, so a blank white picture fails.
    EXPECT_GT(96 * 96 - Count(image, qRgb(255, 255, 255)), 200);
  }
}

TEST(PictogramSymbols, NamesAreKeysAsGivenAndOneBitKeepsTheInk) {
  const auto set = PictogramSet();
  EXPECT_TRUE(set->GetBitmap(QStringLiteral("skull"), 64, 64, QImage::Format_Mono).isNull());
  const QImage skull = set->GetBitmap(QStringLiteral("SKULL"), 64, 64, QImage::Format_Mono);
  ASSERT_FALSE(skull.isNull());
  EXPECT_EQ(skull.colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
  const QImage frame = set->GetBitmap(QStringLiteral("FRAME"), 64, 64, QImage::Format_Mono);
  EXPECT_EQ(frame.colorTable(), (QList<QRgb>{qRgb(255, 0, 0), qRgb(255, 255, 255)}));
  EXPECT_EQ(frame.pixel(32, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);  // the diamond's top corner
  // In the border both keep their colours: red frame, black symbol.
  const QImage both = set->GetBitmapWithBorder(QStringLiteral("EXCLAM"), 128, 128, QImage::Format_ARGB32);
  EXPECT_GT(Count(both, qRgb(255, 0, 0)), 300);
  EXPECT_GT(Count(both, qRgb(0, 0, 0)), 100);
  EXPECT_EQ(both.pixel(64, 64) & 0xFFFFFF, 0u);  // the stroke of the exclamation mark
}

TEST(PictogramSymbols, ASetReadsItsIndexAndLeavesOutWhatIsMissing) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("pictograms"));
  WriteAll(folder + QStringLiteral("/dot.svg"),
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"4\"/></svg>");
  // Three entries, one name: dot.svg exists and becomes DOT, the second has another element name,
  // and absent.svg is not in the folder.
  const TPictogramSymbols set(
      "<pictograms><pictogram filename=\"dot.svg\"/><other filename=\"x.svg\"/>"
      "<pictogram filename=\"absent.svg\"/></pictograms>",
      folder);
  EXPECT_EQ(set.GetPictogramNames(false), QStringList{"DOT"});
  // Without a border in the set the symbol comes alone.
  EXPECT_FALSE(set.GetBitmapWithBorder(QStringLiteral("DOT"), 20, 20, QImage::Format_ARGB32).isNull());
  EXPECT_TRUE(TPictogramSymbols("not xml", folder).GetPictogramNames(false).isEmpty());
}

}  // namespace
