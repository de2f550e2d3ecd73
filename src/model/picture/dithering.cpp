/*
 * Reduces pictures to pure black and white, either pixel by pixel or with error diffusion. The
 * diffusion modes share one loop and differ in a table of weights and its divisor, which KernelOf
 * selects. Grey levels are held as floats for a window of four rows, so the memory needed grows
 * with the width and not with the height. IsBlackAndWhite stands apart and lets a caller find out
 * whether a reduction is needed at all.
 */
#include "model/picture/dithering.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {
// A share of the error for the pixel Dx to the right and Dy rows down. Targets must lie ahead of
// the scan: Dx is positive where Dy is 0, and Dy is at most 3 because the ring holds four rows.
struct TWeight {
  int Dx, Dy, Weight;
};

// The divisor equals the sum of the weights, as in 7 + 3 + 5 + 1 = 16, so away from the edges the
// whole error is passed on. The span does not own its weights; it points at the constant tables
// below.
struct TKernel {
  std::span<const TWeight> Weights;
  int Divisor;
};

constexpr std::array<TWeight, 4> kFloydSteinberg{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
constexpr std::array<TWeight, 12> kStucki{{{1, 0, 8},
                                           {2, 0, 4},
                                           {-2, 1, 2},
                                           {-1, 1, 4},
                                           {0, 1, 8},
                                           {1, 1, 4},
                                           {2, 1, 2},
                                           {-2, 2, 1},
                                           {-1, 2, 2},
                                           {0, 2, 4},
                                           {1, 2, 2},
                                           {2, 2, 1}}};
constexpr std::array<TWeight, 10> kSierra{
    {{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2}, {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}}};
constexpr std::array<TWeight, 12> kJarvisJudiceNinke{{{1, 0, 7},
                                                      {2, 0, 5},
                                                      {-2, 1, 3},
                                                      {-1, 1, 5},
                                                      {0, 1, 7},
                                                      {1, 1, 5},
                                                      {2, 1, 3},
                                                      {-2, 2, 1},
                                                      {-1, 2, 3},
                                                      {0, 2, 5},
                                                      {1, 2, 3},
                                                      {2, 2, 1}}};
constexpr std::array<TWeight, 12> kStevensonArce{{{2, 0, 32},
                                                  {-3, 1, 12},
                                                  {-1, 1, 26},
                                                  {1, 1, 30},
                                                  {3, 1, 16},
                                                  {-2, 2, 12},
                                                  {0, 2, 26},
                                                  {2, 2, 12},
                                                  {-3, 3, 5},
                                                  {-1, 3, 12},
                                                  {1, 3, 12},
                                                  {3, 3, 5}}};
constexpr std::array<TWeight, 7> kBurkes{
    {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}};

TKernel KernelOf(TDitherMode mode) {
  switch (mode) {
    case dmFloydSteinberg:
      return {kFloydSteinberg, 16};
    case dmStucki:
      return {kStucki, 42};
    case dmSierra:
      return {kSierra, 32};
    case dmJaJuNI:
      return {kJarvisJudiceNinke, 48};
    case dmSteveArche:
      return {kStevensonArce, 200};
    case dmBurkes:
      return {kBurkes, 32};
    // Without weights no error is spread, which makes dmNearest, and an unknown mode, a plain
    // threshold.
    default:
      return {{}, 1};
  }
}

float Grey(QRgb pixel) { return 0.299f * qRed(pixel) + 0.587f * qGreen(pixel) + 0.114f * qBlue(pixel); }
}  // namespace

QImage ReduceToBlackAndWhite(const QImage& picture, TDitherMode mode) {
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  const int width = source.width();
  const int height = source.height();
  QImage result(source.size(), QImage::Format_ARGB32);
  if (result.isNull()) return result;
  const TKernel kernel = KernelOf(mode);
  // The rows the kernel reaches (at most four, Stevenson-Arce), reused as a ring.
  constexpr int kRows = 4;
  std::vector<float> levels(static_cast<size_t>(width) * kRows, 0.0f);
  // Row y lives in slot y % 4, so row 4 takes the place of row 0. The pointer holds the right row
  // only while y is within the current window.
  const auto row = [&](int y) { return levels.data() + static_cast<size_t>(y % kRows) * width; };
  for (int y = 0; y < std::min(kRows, height); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < width; ++x) row(y)[x] = Grey(in[x]);
  }
  for (int y = 0; y < height; ++y) {
    float* current = row(y);
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const float level = current[x];
      const bool white = level >= 127.5f;
      out[x] = white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      // A level of 100 turns black and leaves an error of 100; Floyd-Steinberg adds 43.75 to the
      // right, 18.75 below left, 31.25 below and 6.25 below right. A level of 200 turns white and
      // leaves -55, which darkens its neighbours. Levels may therefore leave the range 0 to 255
      // and are not clamped.
      const float error = level - (white ? 255.0f : 0.0f);
      for (const TWeight& w : kernel.Weights) {
        const int tx = x + w.Dx;
        const int ty = y + w.Dy;
        // Shares that fall outside the picture are dropped, not moved to other pixels.
        if (tx < 0 || tx >= width || ty >= height) continue;
        row(ty)[tx] += error * w.Weight / kernel.Divisor;
      }
    }
    // The row just finished is reused for the row kRows below.
    const int next = y + kRows;
    // The refill must come before row y + 1 is worked on, since a kernel reaching three rows down
    // then adds its error to row y + 4. Loading later would overwrite those shares.
    if (next < height) {
      const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(next));
      for (int x = 0; x < width; ++x) current[x] = Grey(in[x]);
    }
  }
  return result;
}

// Stops at the first pixel of another colour, so a colour picture is usually settled early while a
// black-and-white one is read to its end. An empty picture counts as black and white.
bool IsBlackAndWhite(const QImage& picture) {
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < source.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const QRgb rgb = line[x] & 0x00FFFFFFu;
      if (rgb != 0 && rgb != 0x00FFFFFFu) return false;
    }
  }
  return true;
}
