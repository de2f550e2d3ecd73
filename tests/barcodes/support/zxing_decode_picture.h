#pragma once
// zxing-cpp's reading of a picture (a rendered job, a PDF page, a printer graphic): the
// picture as 8-bit grey pixels, row after row, handed to ZxDecodeImage. Header-only.

#include <QImage>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "barcodes/support/zxing_decode.h"

// The picture's pixels as zxing-cpp reads them: 8-bit grey (0 dark, 255 light), row-major.
inline std::vector<uint8_t> GreyLuminance(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  std::vector<uint8_t> lum(size_t(grey.width()) * size_t(grey.height()));
  for (int y = 0; y < grey.height(); ++y)
    std::memcpy(lum.data() + size_t(y) * size_t(grey.width()), grey.constScanLine(y), size_t(grey.width()));
  return lum;
}

// What zxing-cpp decodes in the picture.
inline std::vector<TZxDecoded> ZxDecodePicture(const QImage& picture,
                                               ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::Any,
                                               bool pure = false) {
  return ZxDecodeImage(GreyLuminance(picture), picture.width(), picture.height(), formats, pure);
}

// The texts of the symbols decoded in the picture without an error.
inline std::vector<std::string> ZxDecodedTexts(const QImage& picture) {
  std::vector<std::string> texts;
  for (const TZxDecoded& r : ZxDecodePicture(picture))
    if (r.Error.empty() && !r.Format.empty()) texts.push_back(r.Text);
  return texts;
}
