#include "printers/drivers/zpl/zpl_graphic_hex.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "printers/printing_dots.h"

#include <QString>

namespace {

constexpr int MaxRun = 419;  // z (400) and Y (19): the longest run one count can give

void WriteCount(QByteArray& out, int n) {
  if (n / 20 > 0) out += char(102 + n / 20);
  if (n % 20 > 0) out += char(70 + n % 20);
}

void WriteRun(QByteArray& out, char digit, int n) {
  while (n > MaxRun) {
    WriteCount(out, MaxRun);
    out += digit;
    n -= MaxRun;
  }
  if (n == 1) {
    out += digit;
  } else if (n == 2) {
    out += digit;
    out += digit;
  } else if (n > 2) {
    WriteCount(out, n);
    out += digit;
  }
}

}  // namespace

bool ZPLPixelIsDark(QRgb pixel) { return 299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel) < 127500; }

QByteArray CompressZPLRow(const QByteArray& row, const QByteArray& previous) {
  if (!row.isEmpty() && row.count('0') == row.size()) return ",";
  if (!row.isEmpty() && row.count('F') == row.size()) return "!";
  if (row == previous) return ":";
  QByteArray out;
  const qsizetype n = row.size();
  qsizetype i = 0;
  while (i < n) {
    const char d = row[i];
    qsizetype j = i;
    while (j < n && row[j] == d) ++j;
    const int run = int(j - i);
    if (run >= 3 && j == n && (d == '0' || d == 'F')) {
      if (run % 2 == 1) out += d;  // the fill covers whole bytes
      out += d == '0' ? ',' : '!';
    } else {
      WriteRun(out, d, run);
    }
    i = j;
  }
  return out;
}

QByteArray CompressGraphicHex(const QImage& bitmap) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  const int rowBytes = (width + 7) / 8;
  const long long total = static_cast<long long>(rowBytes) * height;
  if (total > MaxZPLGraphicBytes || rowBytes > MaxZPLGraphicRowBytes)
    throw EMyException(FillPlaceholders(
        GetLangText(QStringLiteral("strZplGraphicTooLarge")),
        {QString::number(width), QString::number(height), QString::number(total), QString::number(rowBytes),
         QString::number(MaxZPLGraphicBytes), QString::number(MaxZPLGraphicRowBytes)}));
  const QImage dots = PrintingDots(bitmap, QImage::Format_ARGB32, ZPLPixelIsDark);
  QByteArray out = QByteArray::number(total).rightJustified(6, '0') + ',' +
                   QByteArray::number(rowBytes).rightJustified(3, '0') + ',';
  QByteArray previous(2 * rowBytes, '\0');  // never equal to a row: the first row is never ":"
  QByteArray row;
  for (int y = 0; y < height; ++y) {
    row.resize(0);
    AppendHexBytes(row, dots.constScanLine(y), rowBytes);
    out += CompressZPLRow(row, previous);
    previous.swap(row);
  }
  return out;
}
