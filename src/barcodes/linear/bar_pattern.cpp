#include "barcodes/linear/bar_pattern.h"

#include <algorithm>
#include <cstring>

void TBarPattern::AppendElements(const std::vector<int>& widths, TBarModule bar) {
  bool dark = true;
  for (int w : widths) {
    Append(dark ? bar : bmLight, w);
    dark = !dark;
  }
}

void TBarElements::AddAlternating(std::initializer_list<bool> wide) {
  bool dark = true;
  for (bool w : wide) {
    Add(dark ? bmBar : bmLight, w);
    dark = !dark;
  }
}

TBarPattern TBarElements::Expand(int narrow, int wide) const {
  size_t total = 0;
  for (const TBarElement& e : Items) total += size_t(std::max(e.Wide ? wide : e.Modules * narrow, 0));
  TBarPattern p;
  p.Modules.reserve(total);
  for (const TBarElement& e : Items) p.Append(TBarModule(e.Module), e.Wide ? wide : e.Modules * narrow);
  return p;
}

TBarElements TBarElements::FromModules(const TBarPattern& pattern) {
  TBarElements elements;
  for (uint8_t m : pattern.Modules) {
    if (!elements.Items.empty() && elements.Items.back().Module == m)
      ++elements.Items.back().Modules;
    else
      elements.Items.push_back({TBarModule(m), 1, false});
  }
  return elements;
}

namespace {

// One scan line of a Format_Mono image: bit 7 of byte 0 is the leftmost pixel.
std::vector<uchar> ScanLine(const TBarPattern& pattern, int moduleWidth, int bytesPerLine, bool guardsOnly) {
  std::vector<uchar> line(size_t(bytesPerLine), 0);
  int x = 0;
  for (uint8_t m : pattern.Modules) {
    const bool dark = guardsOnly ? m == bmGuard : m != bmLight;
    if (dark)
      for (int k = 0; k < moduleWidth; ++k) line[size_t((x + k) >> 3)] |= uchar(0x80u >> ((x + k) & 7));
    x += moduleWidth;
  }
  return line;
}

}  // namespace

void PaintBarPattern(QImage& bitmap, const TBarPattern& pattern, int moduleWidth, int textBand) {
  moduleWidth = std::max(moduleWidth, 1);
  const int width = std::max(pattern.Width() * moduleWidth, 1);
  const int height = std::max(bitmap.height(), 1);
  bitmap = QImage(width, height, QImage::Format_Mono);
  bitmap.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const int bpl = int(bitmap.bytesPerLine());
  const std::vector<uchar> full = ScanLine(pattern, moduleWidth, bpl, false);
  const int band = std::clamp(textBand, 0, height);
  std::vector<uchar> bottom;
  if (band > 0) bottom = ScanLine(pattern, moduleWidth, bpl, true);
  for (int y = 0; y < height; ++y)
    std::memcpy(bitmap.scanLine(y), y < height - band ? full.data() : bottom.data(), size_t(bpl));
}
