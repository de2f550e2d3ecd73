// The reduction to black and white keeps the grey level of areas. The mean of each picture is
// measured by ImageMagick (identify -format %[fx:mean]), an independent reading of the files.
#include "model/picture/dithering.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "support/picture_bytes.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// The mean level of a picture file, 0 (black) to 1 (white), as ImageMagick reads it.
double MagickMean(const QString& file) {
  QProcess identify;
  identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%[fx:mean]"), file});
  if (!identify.waitForFinished(30000) || identify.exitCode() != 0) return -1;
  return identify.readAllStandardOutput().trimmed().toDouble();
}

// A photograph-like grey test picture: a smooth ramp, a radial shading and a few flat greys.
QImage ShadedPicture() {
  QImage image(240, 160, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      int level;
      if (y < 40)
        level = x * 255 / (image.width() - 1);
      else if (y < 120)
        level = 255 - std::min(255, int(std::hypot(x - 120.0, y - 80.0) * 3));
      else
        level = (x / 60) * 60 + 30;
      image.setPixel(x, y, qRgb(level, level, level));
    }
  return image;
}

struct TDitherCase {
  const char* Name;
  TDitherMode Mode;
};

TEST(Dithering, EveryKernelKeepsTheMeanGreyWithinTwoPercent) {
  if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty()) GTEST_SKIP() << "ImageMagick is missing";
  const QString folder = TestEnv::FreshFolder(QStringLiteral("dithering"));
  const QImage picture = ShadedPicture();
  const QString original = folder + QStringLiteral("/original.png");
  WriteAll(original, PictureBytes::Encode(picture.convertToFormat(QImage::Format_Grayscale8), "png"));
  const double expected = MagickMean(original);
  ASSERT_GT(expected, 0.1);
  const TDitherCase cases[] = {{"floyd_steinberg", dmFloydSteinberg},
                               {"stucki", dmStucki},
                               {"sierra", dmSierra},
                               {"jarvis_judice_ninke", dmJaJuNI},
                               {"stevenson_arce", dmSteveArche},
                               {"burkes", dmBurkes}};
  for (const TDitherCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage reduced = ReduceToBlackAndWhite(picture, c.Mode);
    ASSERT_EQ(reduced.size(), picture.size());
    EXPECT_TRUE(IsBlackAndWhite(reduced));
    const QString file = folder + u'/' + QLatin1String(c.Name) + QStringLiteral(".png");
    WriteAll(file, PictureBytes::Encode(reduced, "png"));
    EXPECT_NEAR(MagickMean(file), expected, 0.02);
  }
  // The nearest colour alone loses the middle greys: it is the one mode that may not keep them.
  const QImage nearest = ReduceToBlackAndWhite(picture, dmNearest);
  EXPECT_TRUE(IsBlackAndWhite(nearest));
  EXPECT_EQ(nearest.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(nearest.pixel(239, 0), qRgb(255, 255, 255));
}

TEST(Dithering, BlackAndWhitePicturesAreToldApart) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::white);
  image.setPixel(1, 1, qRgba(0, 0, 0, 0));  // alpha does not count
  EXPECT_TRUE(IsBlackAndWhite(image));
  EXPECT_EQ(ReduceToBlackAndWhite(image, dmFloydSteinberg).pixel(2, 2), qRgb(255, 255, 255));
  image.setPixel(2, 2, qRgb(1, 0, 0));
  EXPECT_FALSE(IsBlackAndWhite(image));
  EXPECT_TRUE(ReduceToBlackAndWhite(QImage(), dmBurkes).isNull());
}

}  // namespace
