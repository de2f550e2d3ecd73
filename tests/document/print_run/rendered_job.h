#pragma once
// Barcodes read back by zxing-cpp from a region of a rendered job's picture.

#include <QImage>
#include <QRect>
#include <cstring>
#include <string>
#include <vector>

#include "barcodes/support/zxing_decode_picture.h"

namespace PrintRunTest {

inline std::vector<std::string> DecodeRegion(const QImage& grey, QRect region) {
  return ZxDecodedTexts(grey.copy(region.intersected(grey.rect())));
}

}  // namespace PrintRunTest
