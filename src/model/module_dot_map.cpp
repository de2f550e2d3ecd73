#include "model/module_dot_map.h"

#include <algorithm>
#include <cstring>

namespace {

// A pixel of the probing picture names its place in twelve bits each way, opaque; the white
// the drawing starts from would be place (4095, 4095), which no probing picture reaches.
constexpr int kDotMapPlaceLimit = 4095;
constexpr QRgb kDotMapWhite = 0xFFFFFFFFu;

QRgb DotMapPlace(int x, int y) { return 0xFF000000u | QRgb(y) << 12 | QRgb(x); }

// The map of each dot of a drawn line to the probing picture's pixel line it shows (-1 for
// none), learnt from the line's first shown pixel; false when the line shows two.
bool LearnDotMapPlace(std::vector<int>& places, int at, int place) {
  if (places[size_t(at)] < 0) places[size_t(at)] = place;
  return places[size_t(at)] == place;
}

}  // namespace

TModuleDotMap TModuleDotMap::Probe(QSize pixels, int moduleWidth, int moduleHeight, const TDraw& draw) {
  TModuleDotMap map;
  if (pixels.isEmpty() || moduleWidth < 1 || moduleHeight < 1 || pixels.width() >= kDotMapPlaceLimit ||
      pixels.height() >= kDotMapPlaceLimit)
    return map;
  QImage places(pixels, QImage::Format_ARGB32);
  for (int y = 0; y < places.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(places.scanLine(y));
    for (int x = 0; x < places.width(); ++x) line[x] = DotMapPlace(x, y);
  }
  const QImage drawn = draw(places);
  if (drawn.isNull() || drawn.format() != QImage::Format_ARGB32) return map;

  std::vector<int> columns(size_t(drawn.width()), -1);
  std::vector<int> rows(size_t(drawn.height()), -1);
  for (int y = 0; y < drawn.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb pixel = line[x];
      if (pixel == kDotMapWhite) continue;
      const int px = int(pixel & 0xFFFu);
      const int py = int(pixel >> 12 & 0xFFFu);
      if (pixel >> 24 != 0xFFu || px >= pixels.width() || py >= pixels.height()) return map;
      if (!LearnDotMapPlace(columns, x, px) || !LearnDotMapPlace(rows, y, py)) return map;
    }
  }
  // Every dot is then what its column and row say: shown where both show a pixel, white
  // elsewhere (a drawing that leaves holes, or blends, keeps the 32-bit route).
  for (int y = 0; y < drawn.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    const int py = rows[size_t(y)];
    for (int x = 0; x < drawn.width(); ++x) {
      const int px = columns[size_t(x)];
      if (line[x] != (px >= 0 && py >= 0 ? DotMapPlace(px, py) : kDotMapWhite)) return map;
    }
  }
  for (int& c : columns)
    if (c >= 0) c /= moduleWidth;
  for (int& r : rows)
    if (r >= 0) r /= moduleHeight;
  map.FColumns = std::move(columns);
  map.FRows = std::move(rows);
  map.FValid = true;
  return map;
}

void TModuleDotMap::LayOut(int degrees) {
  const int width = int(FColumns.size());
  const int height = int(FRows.size());
  // Each output row shows one line of modules and each output column one module across it:
  // unturned and at 180 degrees a module row and column; turned a quarter, a module column
  // (TurnMonoBitmap makes output row y of source column y at 90 degrees, of width - 1 - y at
  // 270) and a module row.
  const bool sideways = degrees == 90 || degrees == 270;
  std::vector<int> lineOfRow(size_t(sideways ? width : height));
  std::vector<int> moduleOfColumn(size_t(sideways ? height : width));
  for (size_t i = 0; i < lineOfRow.size(); ++i) {
    const size_t last = lineOfRow.size() - 1 - i;
    lineOfRow[i] = degrees == 0     ? FRows[i]
                   : degrees == 180 ? FRows[last]
                   : degrees == 90  ? FColumns[i]
                                    : FColumns[last];
  }
  for (size_t i = 0; i < moduleOfColumn.size(); ++i) {
    const size_t last = moduleOfColumn.size() - 1 - i;
    moduleOfColumn[i] = degrees == 0     ? FColumns[i]
                        : degrees == 180 ? FColumns[last]
                        : degrees == 90  ? FRows[last]
                                         : FRows[i];
  }
  // The dot columns as pieces of bytes showing one module each (a module spans a few dots,
  // seldom a whole byte): a line is written a piece at a time instead of a dot at a time.
  std::vector<TModulePiece> pieces;
  const int outWidth = int(moduleOfColumn.size());
  for (int x = 0; x < outWidth; ++x) {
    const int m = moduleOfColumn[size_t(x)];
    if (m < 0) continue;
    const uchar bit = uchar(0x80u >> (x & 7));
    if (!pieces.empty() && pieces.back().Module == m && pieces.back().Byte == x >> 3)
      pieces.back().Bits |= bit;
    else
      pieces.push_back({m, x >> 3, bit});
  }
  FLayout.Degrees = degrees;
  FLayout.Width = outWidth;
  FLayout.LineOfRow = std::move(lineOfRow);
  FLayout.Pieces = std::move(pieces);
}

QImage TModuleDotMap::Pack(const TBitMatrix& modules, int degrees, bool inverted) {
  if (!FValid) return {};
  if (FLayout.Degrees != degrees) LayOut(degrees);
  const bool sideways = degrees == 90 || degrees == 270;
  const std::vector<int>& lineOfRow = FLayout.LineOfRow;
  const std::vector<TModulePiece>& pieces = FLayout.Pieces;
  const int outWidth = FLayout.Width;
  const int outHeight = int(lineOfRow.size());
  QImage packed(outWidth, outHeight, QImage::Format_Mono);
  if (packed.isNull()) return packed;
  packed.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const int rowBytes = (outWidth + 7) / 8;
  const uchar lastByteMask = outWidth % 8 == 0 ? uchar(0xFF) : uchar(0xFF << (8 - outWidth % 8));
  const uchar flip = inverted ? 0xFF : 0x00;
  std::vector<uint8_t> column(size_t(sideways ? modules.Height() : 0));
  // The rows through one pointer: scanLine would ask on every row whether the image is shared.
  uchar* const bits = packed.bits();
  const qsizetype stride = packed.bytesPerLine();
  for (int y = 0; y < outHeight; ++y) {
    uchar* out = bits + y * stride;
    const int line = lineOfRow[size_t(y)];
    // Neighbouring rows of the same module line are the same dots.
    // Every row is written whole, padding included, so the image needs no fill first.
    if (y > 0 && line == lineOfRow[size_t(y) - 1]) {
      std::memcpy(out, out - stride, size_t(stride));
      continue;
    }
    std::memset(out, 0, size_t(stride));
    if (line >= 0) {
      // The line's modules one byte each: a module row as stored, or a column gathered from it.
      const uint8_t* cells = column.data();
      if (sideways)
        for (int r = 0; r < modules.Height(); ++r) column[size_t(r)] = modules.Row(r)[line];
      else
        cells = modules.Row(line);
      for (const TModulePiece& piece : pieces)
        if (cells[piece.Module]) out[piece.Byte] |= piece.Bits;
    }
    if (flip)
      for (int b = 0; b < rowBytes; ++b) out[b] ^= flip;
    out[rowBytes - 1] &= lastByteMask;
  }
  return packed;
}
