/*
 * Maps the encoding name of an XML declaration to a code-page number, and finds that name in the
 * raw bytes before anything is decoded.
 */
#include "document/label_xml_encoding.h"

#include "base/ansi_codec.h"

#include <QRegularExpression>

int CodePageOfEncodingName(const QString& name) {
  const QString n = name.trimmed().toLower();
  // A file that declares nothing counts as UTF-8.
  if (n.isEmpty() || n == u"utf-8" || n == u"utf8") return CodePageUTF8;
  if (n == u"utf-16" || n == u"utf16" || n == u"utf-16le") return CodePageUTF16;
  if (n == u"us-ascii" || n == u"ascii") return 20127;
  int number = 0;
  bool ok = false;
  static const QRegularExpression windows(QStringLiteral("^(?:windows-|cp|ibm)(\\d+)$"));
  static const QRegularExpression iso(QStringLiteral("^iso[-_]?8859-(\\d+)$"));
  if (const auto m = windows.match(n); m.hasMatch()) {
    number = m.captured(1).toInt(&ok);
  } else if (const auto m2 = iso.match(n); m2.hasMatch()) {
    // ISO-8859-2 gives 28590 + 2 = 28592.
    number = 28590 + m2.captured(1).toInt(&ok);
  }
  return ok && IsCodePageSupported(number) ? number : 0;
}

QString DeclaredXmlEncoding(const QByteArray& bytes) {
  // The declaration has to start at the first byte, so a file with a byte order mark or in UTF-16
  // yields an empty name.
  const QByteArray head = bytes.left(256);
  if (!head.startsWith("<?xml")) return QString();
  const int end = head.indexOf("?>");
  if (end < 0) return QString();
  static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
  const auto m = encoding.match(QString::fromLatin1(head.left(end)));
  return m.hasMatch() ? m.captured(1) : QString();
}
