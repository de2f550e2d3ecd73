#pragma once
// The ZPL II hexadecimal graphic format of ~DG with the printer's run-length compression.

#include <QByteArray>
#include <QImage>

// The largest graphic the ~DG header can describe: its total byte count has six digits,
// its bytes per row three.
inline constexpr long long MaxZPLGraphicBytes = 999999;
inline constexpr int MaxZPLGraphicRowBytes = 999;

// True when the pixel prints: its luminance (299 R + 587 G + 114 B) is below half.
bool ZPLPixelIsDark(QRgb pixel);

// One row of hexadecimal digits (2 per byte, most significant bit leftmost) compressed:
// "," an all-white row, "!" an all-black one, ":" a row equal to previous, otherwise runs
// of a digit as count letters (G..Y 1..19, g..z 20..400, split where a run is longer than
// 419) and a run of "0" or "F" that ends the row as "," or "!".
QByteArray CompressZPLRow(const QByteArray& row, const QByteArray& previous);

// The ~DG data of a bitmap: total bytes (six digits), bytes per row (three digits), then
// the compressed rows, top row first. Raises EMyException naming the size when the bitmap
// is too large for those counts; nothing is produced then.
QByteArray CompressGraphicHex(const QImage& bitmap);
