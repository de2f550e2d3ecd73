/*
 * Repairs and lays out short texts by plain character replacement, filling and cutting; the
 * functions are independent and keep no state.
 */
#include "barcodes/codec/text_repairs.h"

#include <utility>

namespace {

// Character as read through Windows-1250 -> the letter the Mazovia byte meant.
constexpr std::pair<char16_t, char16_t> kMazovia[] = {
    {0x0179, u'Ą'}, {0x2022, u'Ć'}, {0x0090, u'Ę'}, {0x015B, u'Ł'}, {0x0104, u'Ń'}, {0x0141, u'Ó'}, {0x0098, u'Ś'},
    {0x00A0, u'Ź'}, {0x02C7, u'Ż'}, {0x2020, u'ą'}, {0x0164, u'ć'}, {0x2018, u'ę'}, {0x2019, u'ł'}, {0x00A4, u'ń'},
    {0x02D8, u'ó'}, {0x017E, u'ś'}, {0x00A6, u'ź'}, {0x00A7, u'ż'}, {0x0159, u'°'}, {0x0107, u'µ'}, {0x00F6, u'÷'}};

}  // namespace

QString MazoviaToUnicode(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    for (const auto& [from, to] : kMazovia)
      if (c.unicode() == from) {
        c = QChar(to);
        // Needed for more than speed: 0x0179 has just become Ą (0x0104), which is itself a later
        // key and would turn into Ń.
        break;
      }
  return out;
}

QString PadText(const QString& text, QChar ch, int align, int len) {
  if (text.size() >= len) return text;
  const int n = len - int(text.size());
  switch (align) {
    case paLeft:
      return text + QString(n, ch);
    case paCentre:
      // The odd character goes behind: five to fill means two before and three after.
      return QString(n / 2, ch) + text + QString(n - n / 2, ch);
    case paRight:
      return QString(n, ch) + text;
    default:
      return text;
  }
}

QString FormatDottedCode(const QString& text) {
  if (text.isEmpty()) return {};
  // The points are written even for short texts: "12" gives "12..".
  return text.left(2) + u'.' + text.mid(2, 4) + u'.' + text.mid(6);
}
