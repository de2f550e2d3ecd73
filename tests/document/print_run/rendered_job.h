#pragma once
// Barcodes read back by zxing-cpp from a region of a rendered job's picture.

#include <QImage>
#include <QRect>
#include <cstring>
#include <string>
#include <vector>

#include "barcodes/support/zxing_decode.h"

namespace PrintRunTest {

inline std::vector<std::string> DecodeRegion(const QImage& grey, QRect region) {
  region = region.intersected(grey.rect());
  const QImage crop = grey.copy(region);
  std::vector<uint8_t> lum(size_t(crop.width()) * size_t(crop.height()));
  for (int y = 0; y < crop.height(); ++y)
    std::memcpy(lum.data() + size_t(y) * size_t(crop.width()), crop.constScanLine(y), size_t(crop.width()));
  std::vector<std::string> texts;
  for (const TZxDecoded& r : ZxDecodeImage(lum, crop.width(), crop.height()))
    if (r.Error.empty() && !r.Format.empty()) texts.push_back(r.Text);
  return texts;
}

}  // namespace PrintRunTest
