/*
 * Turns a fault found while a label file is opened into one translated line for the user. A
 * parser's byte offset is first converted to a line and column, which XmlParseErrorText sets
 * between the file name and the parser's reason. A wrong root element becomes the detail of the
 * general FileErrorText message.
 */
#include "document/label_open_errors.h"

#include "app/language.h"

#include <algorithm>

TTextPosition TextPositionAt(const QByteArray& utf8, qsizetype offset) {
  TTextPosition position;
  offset = std::clamp<qsizetype>(offset, 0, utf8.size());
  // A byte-order mark in front is no character of the first line.
  qsizetype lineStart = utf8.startsWith("\xEF\xBB\xBF") ? std::min<qsizetype>(3, offset) : 0;
  for (qsizetype i = 0; i < offset; ++i)
    if (utf8[i] == '\n') {
      ++position.Line;
      lineStart = i + 1;
    }
  // Characters, not bytes: continuation bytes of UTF-8 do not count.
  for (qsizetype i = lineStart; i < offset; ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++position.Column;
  return position;
}

QString FileErrorText(const char* key, const QString& fileName, const QString& detail) {
  QString text = GetLangText(QString::fromLatin1(key));
  if (!fileName.isEmpty()) text += u' ' + fileName;
  if (!detail.isEmpty()) text += (fileName.isEmpty() ? QStringLiteral(" ") : QStringLiteral(": ")) + detail;
  return text;
}

QString XmlParseErrorText(const QString& fileName, const QByteArray& utf8, const pugi::xml_parse_result& result) {
  const TTextPosition at = TextPositionAt(utf8, static_cast<qsizetype>(result.offset));
  const QString where =
      FillPlaceholders(GetLangText("strLineAndColumn"), {QString::number(at.Line), QString::number(at.Column)});
  QString text = GetLangText("strLabelXmlInvalid");
  if (!fileName.isEmpty()) text += u' ' + fileName + QStringLiteral(",");
  return text + u' ' + where + QStringLiteral(": ") + QString::fromUtf8(result.description());
}

QString NotALabelText(const QString& fileName, const pugi::xml_document& doc) {
  const pugi::xml_node root = doc.document_element();
  // The root's name is file content of any length, hence the cut to 80 characters. Without a root
  // element the detail stays empty and the message ends after the file name.
  const QString detail =
      root ? FillPlaceholders(GetLangText("strLabelRootElementIs"), {QString::fromUtf8(root.name()).left(80)})
           : QString();
  return FileErrorText("strLabelNotALabelFile", fileName, detail);
}
