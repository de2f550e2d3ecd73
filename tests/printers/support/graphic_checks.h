#pragma once
// What the driver tests compare a graphic a driver sent with: zxing-cpp's reading of it, and
// the dots a printer makes of an object's bitmap.

#include <gtest/gtest.h>

#include "barcodes/support/zxing_decode_picture.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

namespace DriverTest {

// What zxing-cpp decodes in a graphic set on a white margin (a quiet zone of its own).
inline std::vector<TZxDecoded> ScanFramed(const QImage& image) {
  const int margin = 20;
  QImage framed(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_Grayscale8);
  framed.fill(Qt::white);
  QPainter(&framed).drawImage(margin, margin, image);
  return ZxDecodePicture(framed);
}

// A decoded text as the tests compare it: GS1 content with its symbology identifier and GS
// separators.
inline QString DecodedText(const TZxDecoded& decoded) {
  QString text = QString::fromStdString(decoded.Text);
  if (decoded.GS1) text = QString::fromStdString(decoded.SymbologyId) + text;
  return text;
}

// The first text zxing-cpp decodes in a graphic, as compared; empty when it decodes none.
inline QString ScanGraphic(const QImage& image) {
  const std::vector<TZxDecoded> decoded = ScanFramed(image);
  return decoded.empty() ? QString() : DecodedText(decoded.front());
}

// Which dots of a bitmap a printer leaves white.
enum class TWhiteDots {
  Light,     // 299 R + 587 G + 114 B exceeds 127500 (a PCX upload)
  PureWhite  // only pure white (a DPL hex image)
};

// An object's bitmap as the printer gets it: black and white by the rule, rows widened to
// width (when given) with white.
inline QImage Thresholded(const QImage& bitmap, TWhiteDots whiteDots = TWhiteDots::Light, int width = -1) {
  const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
  QImage out(width < 0 ? rgb.width() : width, rgb.height(), QImage::Format_RGB32);
  out.fill(Qt::white);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = rgb.pixel(x, y);
      const bool white = whiteDots == TWhiteDots::Light ? 299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) > 127500
                                                        : (p & 0xFFFFFF) == 0xFFFFFF;
      out.setPixel(x, y, white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
  return out;
}

}  // namespace DriverTest
