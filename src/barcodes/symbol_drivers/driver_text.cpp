#include "barcodes/symbol_drivers/driver_text.h"

#include "base/char_classes.h"

#include <QByteArray>

namespace {

// Calls `put` with the code of each numeric mnemonic and copies the rest.
template <typename Put>
QString ReplaceNumericMnemonics(const QString& text, Put put) {
  if (!text.contains(QLatin1String("<#"))) return text;
  QString out;
  out.reserve(text.size());
  qsizetype p = 0;
  while (p < text.size()) {
    if (text.at(p) == u'<' && p + 1 < text.size() && text.at(p + 1) == u'#') {
      qsizetype end = text.indexOf(u'>', p + 2);
      if (end < 0) end = text.size();
      bool ok = false;
      const int code = text.mid(p + 2, end - p - 2).toInt(&ok, 10);
      put(out, ok && code >= 0 ? code : 32);
      p = end + 1;
      continue;
    }
    out += text.at(p++);
  }
  return out;
}

}  // namespace

namespace DriverText {

QString NumericMnemonicsToChars(const QString& text) {
  return ReplaceNumericMnemonics(text, [](QString& out, int code) { out += QChar(char16_t(code & 0xFFFF)); });
}

QString NumericMnemonicsToTildeD2(const QString& text) {
  return ReplaceNumericMnemonics(
      text, [](QString& out, int code) { out += QStringLiteral("~d%1").arg(code, 3, 10, QLatin1Char('0')); });
}

QString EncodeUtf8TildeD(const QString& text) {
  // ASCII is its own UTF-8: a plain value (sizing measures every new one) is kept as it is.
  if (IsAsciiText(text)) return text;
  QString out;
  for (const char byte : text.toUtf8()) {
    const auto b = static_cast<unsigned char>(byte);
    if (b < 128)
      out += QLatin1Char(char(b));
    else
      out += QStringLiteral("~d%1").arg(int(b), 3, 10, QLatin1Char('0'));
  }
  return out;
}

}  // namespace DriverText
