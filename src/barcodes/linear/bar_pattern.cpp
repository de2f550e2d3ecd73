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
  // Each element of up to 8 modules is one 8-byte write into room past the end, overwritten
  // from its end by the next and given back by the last resize: a symbol has hundreds of
  // elements, each too short for a fill call to pay.
  TBarPattern p;
  p.Modules.resize(total + 8);
  uint8_t* out = p.Modules.data();
  for (const TBarElement& e : Items) {
    const int width = std::max(e.Wide ? wide : e.Modules * narrow, 0);
    if (width <= 8) {
      const uint64_t modules8 = 0x0101010101010101ull * uint8_t(e.Module);
      std::memcpy(out, &modules8, 8);
    } else {
      std::memset(out, uint8_t(e.Module), size_t(width));
    }
    out += width;
  }
  p.Modules.resize(total);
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

// Sets the bits [from, to) of a Format_Mono scan line (bit 7 of byte 0 is the leftmost pixel).
void SetBits(uchar* line, int from, int to) {
  while (from < to && (from & 7)) {
    line[from >> 3] |= uchar(0x80u >> (from & 7));
    ++from;
  }
  if (to - from >= 8) {
    std::memset(line + (from >> 3), 0xFF, size_t((to - from) >> 3));
    from += (to - from) & ~7;
  }
  for (; from < to; ++from) line[from >> 3] |= uchar(0x80u >> (from & 7));
}

// One scan line, painted over a cleared line: each run of dark modules as one span of bits.
void PaintScanLine(uchar* line, const TBarPattern& pattern, int moduleWidth, bool guardsOnly) {
  const size_t n = pattern.Modules.size();
  for (size_t i = 0; i < n;) {
    auto dark = [&](size_t k) { return guardsOnly ? pattern.Modules[k] == bmGuard : pattern.Modules[k] != bmLight; };
    if (!dark(i)) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < n && dark(end)) ++end;
    SetBits(line, int(i) * moduleWidth, int(end) * moduleWidth);
    i = end;
  }
}

const QList<QRgb>& MonoColours() {
  static const QList<QRgb> colours{qRgb(255, 255, 255), qRgb(0, 0, 0)};
  return colours;
}

}  // namespace

void PaintBarPattern(QImage& bitmap, const TBarPattern& pattern, int moduleWidth, int textBand) {
  moduleWidth = std::max(moduleWidth, 1);
  const int width = std::max(pattern.Width() * moduleWidth, 1);
  const int height = std::max(bitmap.height(), 1);
  bitmap = QImage(width, height, QImage::Format_Mono);
  bitmap.setColorTable(MonoColours());
  const size_t bpl = size_t(bitmap.bytesPerLine());
  uchar* bits = bitmap.bits();  // one detach for all rows
  const int band = std::clamp(textBand, 0, height);
  // The first row above the text band and the first row of the band, each copied down.
  uchar* full = bits;
  uchar* bottom = bits + size_t(height - band) * bpl;
  std::memset(full, 0, bpl);
  if (height > band) PaintScanLine(full, pattern, moduleWidth, false);
  if (band > 0) {
    std::memset(bottom, 0, bpl);
    PaintScanLine(bottom, pattern, moduleWidth, true);
  }
  for (int y = 1; y < height - band; ++y) std::memcpy(bits + size_t(y) * bpl, full, bpl);
  for (int y = height - band + 1; y < height; ++y) std::memcpy(bits + size_t(y) * bpl, bottom, bpl);
}
