#pragma once
// A BMP picture read by ImageMagick (an outside decoder), as black-and-white dots.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace DriverTest {

// The ImageMagick command ("magick", else "convert"); empty when it is not installed.
inline QString ImageMagickCommand() {
  for (const char* name : {"magick", "convert"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!path.isEmpty()) return path;
  }
  return QString();
}

// ImageMagick's reading of a BMP file image, as an RGB32 image (null when it failed).
inline QImage ReadBmpWithImageMagick(const QByteArray& bmp) {
  QProcess process;
  process.start(ImageMagickCommand(), {QStringLiteral("bmp:-"), QStringLiteral("png:-")});
  process.write(bmp);
  process.closeWriteChannel();
  process.waitForFinished(30000);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QImage::fromData(process.readAllStandardOutput(), "png").convertToFormat(QImage::Format_RGB32);
}

// The black dots of an image: true where a pixel is darker than mid-grey.
inline std::vector<bool> BlackDots(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  std::vector<bool> dots;
  dots.reserve(size_t(grey.width()) * grey.height());
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) dots.push_back(grey.constScanLine(y)[x] < 128);
  return dots;
}

}  // namespace DriverTest
