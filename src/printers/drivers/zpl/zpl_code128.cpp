#include "printers/drivers/zpl/zpl_code128.h"

QString FormatCode128SubsetData(const QString& text) {
  QString out;
  bool modeA = false;
  qsizetype i = 0;
  if (text.startsWith(QLatin1String(">9")) || text.startsWith(QLatin1String(">:")) ||
      text.startsWith(QLatin1String(">;"))) {
    out = text.left(2);
    modeA = text.at(1) == u'9';
    i = 2;
  }
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text.at(i);
    if (c == u'>') {
      if (i + 1 >= n) break;  // a ">" at the end is dropped
      const QChar x = text.at(i + 1);
      if (x == u'7') {
        out += QStringLiteral(">7");
        modeA = true;
        i += 2;
      } else if (x == u'5' || x == u'6') {
        out += u'>';
        out += x;
        modeA = false;
        i += 2;
      } else if ((x >= u'0' && x <= u'4') || x == u'8' || x == u'<' || x == u'=') {
        out += u'>';
        out += x;
        i += 2;
      } else {
        ++i;  // the ">" goes; x is read as the next character
      }
      continue;
    }
    if (modeA) {
      const int code = c.unicode();
      const int value = code < 32 ? code + 64 : code - 32;
      out += QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}
