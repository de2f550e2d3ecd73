#include "barcodes/symbol_drivers/gs1_text_forms.h"

namespace {
QString FNC1With(QString text, const QString& replacement) {
  if (text.startsWith(QStringLiteral("&G"))) text.remove(0, 2);
  return text.replace(QStringLiteral("&G"), replacement);
}

const int kDatamatrixFormatSizes[30][2] = {
    {10, 10},   {12, 12},   {14, 14},   {16, 16},   {18, 18}, {20, 20}, {22, 22}, {24, 24}, {26, 26}, {32, 32},
    {36, 36},   {40, 40},   {44, 44},   {48, 48},   {52, 52}, {64, 64}, {72, 72}, {80, 80}, {88, 88}, {96, 96},
    {104, 104}, {120, 120}, {132, 132}, {144, 144}, {8, 18},  {8, 32},  {12, 26}, {12, 36}, {16, 36}, {16, 48}};
}  // namespace

QString FNC1ToHash(const QString& text) { return FNC1With(text, QStringLiteral("#")); }

QString FNC1ToTildeD029(const QString& text) { return FNC1With(text, QStringLiteral("~d029")); }

QString FNC1ToTilde1(const QString& text) {
  QString out = QString(text).replace(QStringLiteral("&G"), QStringLiteral("~1"));
  if (!out.startsWith(QStringLiteral("~1"))) out.prepend(QStringLiteral("~1"));
  return out;
}

QString RemoveFNCMarkers(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      const QChar m = text[i + 1].toUpper();
      if (m == u'G' || m == u'F' || m == u'E' || m == u'D') {
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

int DatamatrixFormatRows(int code) { return code >= 1 && code <= 30 ? kDatamatrixFormatSizes[code - 1][0] : 0; }

int DatamatrixFormatColumns(int code) { return code >= 1 && code <= 30 ? kDatamatrixFormatSizes[code - 1][1] : 0; }

int DatamatrixFormatFromSize(int rows, int columns) {
  // Squares are found by their rows alone; rows shared with rectangles look at the columns.
  if (rows == 8) return columns == 18 ? 25 : columns == 32 ? 26 : 0;
  if (rows == 12) return columns == 12 ? 2 : columns == 26 ? 27 : columns == 36 ? 28 : 0;
  if (rows == 16) return columns == 16 ? 4 : columns == 36 ? 29 : columns == 48 ? 30 : 0;
  for (int i = 0; i < 24; ++i)
    if (kDatamatrixFormatSizes[i][0] == rows) return i + 1;
  return 0;
}
