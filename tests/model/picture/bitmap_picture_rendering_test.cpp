// The picture object drawn at a resolution: scales, anchors, turns, mirrors, black and white.
#include "picture_test_support.h"

namespace {

using RenderingTest = PictureTest;

// A picture of w × h whose top-left pixel alone is black.
QImage MarkedPicture(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(0, 0, 0));
  return image;
}

TEST_F(RenderingTest, ScalesSnapToOneHundredPercentAndFollowTheField) {
  TBitmapPictureModel picture(&Label);
  for (const auto& [given, stored] : {std::pair{9975, 10000}, {10029, 10000}, {9970, 9970}, {10030, 10030}, {0, 0}}) {
    picture.SetScaleX(given);
    EXPECT_EQ(picture.GetScaleX(), stored) << given;
  }
  // 400 × 200 fitted into 50 × 50 mm at 203 dpi: 99.90 % and 199.80 %, the smaller kept.
  picture.SetNewOrgBitmap(MarkedPicture(400, 200));
  picture.SetBoundsMM(0, 0, 500, 500);
  picture.SetFitGraphicsToField(true);
  picture.CalculateScales();
  EXPECT_EQ(picture.GetScaleX(), 10000);
  EXPECT_EQ(picture.GetScaleY(), 10000);
  picture.SetKeepAspectRatio(false);
  picture.CalculateScales();
  EXPECT_EQ(picture.GetScaleY(), 19980);
  // An empty picture has nothing to fit: the scales stay (no division by zero).
  TBitmapPictureModel empty(&Label);
  empty.SetFitGraphicsToField(true);
  empty.SetScaleX(12345);
  empty.CalculateScales();
  EXPECT_EQ(empty.GetScaleX(), 12345);
  EXPECT_TRUE(empty.GetBitmap32(203, false).isNull());
  EXPECT_TRUE(empty.GetBitmap(203).isNull());
}

TEST_F(RenderingTest, ResolutionChangesKeepThePrintedSizeOfScaledPictures) {
  TBitmapPictureModel picture(&Label);
  picture.SetFitFieldToGraphics(false);
  picture.ChangeDPI(dpi200, dpi300);
  EXPECT_EQ(picture.GetScaleX(), 14778);
  EXPECT_EQ(picture.GetScaleY(), 14778);
  picture.SetFitGraphicsToField(true);
  picture.ChangeDPI(dpi300, dpi600);
  EXPECT_EQ(picture.GetScaleX(), 14778);
}

// A copy made at another resolution, or a working bitmap set anew there, resamples from its
// own origin: back at the first resolution the copy has the picture's pixels, and a picture
// given a new working bitmap keeps that one's.
TEST_F(RenderingTest, ResamplingStartsFromTheWorkingBitmapBeforeTheFirstChange) {
  QImage stripes(16, 8, QImage::Format_ARGB32);
  for (int y = 0; y < stripes.height(); ++y)
    for (int x = 0; x < stripes.width(); ++x)
      stripes.setPixel(x, y, (x + 2 * y) % 3 ? qRgb(255, 255, 255) : 0xFF000000);
  TBitmapPictureModel picture(&Label);
  picture.SetNewBitmap(stripes);
  picture.ChangeDPI(dpi300, dpi200);
  ASSERT_EQ(picture.GetFBitmap().size(), QSize(11, 5));
  TBitmapPictureModel copy(&Label);
  copy.Duplicate(picture);
  copy.ChangeDPI(dpi200, dpi600);
  copy.ChangeDPI(dpi600, dpi300);
  EXPECT_EQ(copy.GetFBitmap(), stripes);

  const QImage drawn = MarkedPicture(20, 10);
  picture.SetNewBitmap(drawn);
  picture.ChangeDPI(dpi200, dpi300);
  picture.ChangeDPI(dpi300, dpi200);
  EXPECT_EQ(picture.GetFBitmap(), drawn);
}

TEST_F(RenderingTest, AnchorsTurnWithTheObject) {
  EXPECT_EQ(TBitmapPictureModel::RotatedAnchor(gaTopLeft, 90), gaBottomLeft);
  EXPECT_EQ(TBitmapPictureModel::RotatedAnchor(gaBottomLeft, 90), gaBottomRight);
  EXPECT_EQ(TBitmapPictureModel::RotatedAnchor(gaTop, 180), gaBottom);
  EXPECT_EQ(TBitmapPictureModel::RotatedAnchor(gaBottomRight, 270), gaBottomLeft);
  EXPECT_EQ(TBitmapPictureModel::RotatedAnchor(gaRight, 45), gaRight);
  TBitmapPictureModel picture(&Label);
  picture.SetBoundsMM(10, 10, 100, 50);
  picture.Rotate(90, 1000, 600);
  picture.Rotate(90, 600, 1000);
  EXPECT_EQ(picture.GetGraphicsAnchor(), gaBottomRight);
  for (const auto& [anchor, at] : {std::pair{gaTopLeft, QPoint(0, 0)},
                                   {gaCenter, QPoint(45, 20)},
                                   {gaBottomRight, QPoint(90, 40)},
                                   {gaTop, QPoint(45, 0)}})
    EXPECT_EQ(TBitmapPictureModel::AnchoredOffset(anchor, 100, 50, 10, 10), at);
}

TEST_F(RenderingTest, QuarterTurnsAndMirrorsOfTheDrawing) {
  // A picture of 40 × 20 dots drawn at its own size in a field of the same size.
  TBitmapPictureModel picture(&Label);
  picture.SetNewOrgBitmap(MarkedPicture(40, 20));
  picture.SetFitFieldToGraphics(false);
  picture.SetBoundsMM(0, 0, 250, 250);  // 200 dots square
  struct TCase {
    TFontOrientation Orientation;
    bool Mirror;
    QPoint Black;  // where the marked pixel lands
  };
  const TCase cases[] = {
      {fo0, false, {0, 0}},    {fo90, false, {19, 0}}, {fo180, false, {39, 19}},
      {fo270, false, {0, 39}}, {fo90, true, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Orientation) * 10 + c.Mirror);
    picture.SetOrientation(c.Orientation);
    picture.SetMirror(c.Mirror);
    const QImage drawn = picture.GetBitmap32(203, false);
    ASSERT_EQ(drawn.size(), QSize(200, 200));
    EXPECT_EQ(DarkPixels(drawn), 1);
    EXPECT_EQ(qGray(drawn.pixel(c.Black)), 0);
  }
}

TEST_F(RenderingTest, LabelsWithoutColourGetBlackAndWhite) {
  TBitmapPictureModel picture(&Label);
  picture.SetNewOrgBitmap(PictureBytes::TestPicture(120, 80));
  picture.SetBoundsMM(0, 0, 150, 100);  // 120 × 80 dots: the picture fills its field
  picture.SetDithering(dmFloydSteinberg);
  const QImage colour = picture.GetBitmap32(203, false);
  EXPECT_EQ(colour.pixel(2, 2), qRgb(255, 0, 0));
  Label.Colour = false;
  const QImage reduced = picture.GetBitmap32(203, false);
  const QImage oneBit = picture.GetBitmap(203);
  EXPECT_EQ(oneBit.depth(), 1);
  EXPECT_EQ(oneBit.size(), QSize(120, 80));
  for (const QImage& image : {reduced, oneBit.convertToFormat(QImage::Format_ARGB32)})
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb rgb = image.pixel(x, y) & 0xFFFFFF;
        ASSERT_TRUE(rgb == 0 || rgb == 0xFFFFFF) << x << "," << y;
      }
  // The ramp keeps its grey: about half the pixels of its middle are black.
  int black = 0;
  for (int x = 50; x < 70; ++x)
    for (int y = 40; y < 80; ++y) black += qGray(reduced.pixel(x, y)) == 0;
  EXPECT_NEAR(black / 800.0, 0.5, 0.1);
  // The reduction is kept between drawings while the picture and the dithering stay.
  EXPECT_EQ(picture.GetBitmap32(203, false), reduced);
  picture.SetDithering(dmNearest);
  EXPECT_NE(picture.GetBitmap32(203, false), reduced);
  // A picture already black and white is drawn unchanged.
  picture.SetNewOrgBitmap(MarkedPicture(120, 80));
  EXPECT_EQ(DarkPixels(picture.GetBitmap32(203, false)), 1);
}

TEST_F(RenderingTest, AKeptSizeFitsThePictureByItsProportions) {
  // 400 × 100 dots into a field of 100 × 100 dots (125 tenths at 203 dpi): width first.
  TBitmapPictureModel picture(&Label);
  QImage block = MarkedPicture(400, 100);
  block.fill(Qt::white);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) block.setPixel(x, y, qRgb(0, 0, 0));
  picture.SetNewOrgBitmap(block);
  picture.SetBoundsMM(0, 0, 125, 125);
  picture.SetKeepSize(true);
  picture.SetKeepAspectRatio(true);
  picture.SetGraphicsAnchor(gaBottomLeft);
  const QImage drawn = picture.GetBitmap(203);
  ASSERT_EQ(drawn.size(), QSize(100, 100));
  // The picture is 25 dots high at the bottom: its black corner starts at row 75.
  EXPECT_LT(qGray(drawn.pixel(2, 76)), 64);
  EXPECT_EQ(qGray(drawn.pixel(2, 73)), 255);
  EXPECT_EQ(qGray(drawn.pixel(50, 90)), 255);
}

TEST_F(RenderingTest, NarrowPicturesRepeatAcrossTheirField) {
  // A field of 1000 dots (1250 tenths at 8 dots a millimetre): a picture 40 wide repeats 25
  // times, one 200 wide not.
  Label.Printer.Dpi = 203.2;
  TBitmapPictureModel narrow(&Label);
  narrow.SetBoundsMM(0, 0, 1250, 100);
  narrow.ChangeGraphics(WritePicture(QStringLiteral("narrow.png"), PictureBytes::Encode(MarkedPicture(40, 10), "png")));
  EXPECT_EQ(narrow.GetFBitmap().width(), 40 * 25);
  EXPECT_EQ(narrow.GetOrgBitmap().width(), 40);
  TBitmapPictureModel wide(&Label);
  wide.SetBoundsMM(0, 0, 1250, 100);
  wide.ChangeGraphics(WritePicture(QStringLiteral("wide.png"), PictureBytes::Encode(MarkedPicture(200, 10), "png")));
  EXPECT_EQ(wide.GetFBitmap().width(), 200);
  // The field follows the picture, from the anchor's point: 200 dots are 250 tenths.
  EXPECT_EQ(wide.GetWidthMM(), 250);
  // A damaged file is an error the caller sees; the object shows it cannot draw.
  EXPECT_THROW(wide.ChangeGraphics(WritePicture(QStringLiteral("bad.png"), PictureBytes::PngHeaderOnly(20000, 20000))),
               EMyException);
  EXPECT_TRUE(wide.GetIncorrectValue());
  // A name found nowhere gives a white picture, as an empty name does.
  wide.ChangeGraphics(Folder + QStringLiteral("/nowhere.png"));
  EXPECT_EQ(DarkPixels(wide.GetOrgBitmap()), 0);
}

}  // namespace
