#pragma once
// The errors a label file that does not open gives: each names the file and says what and
// where, so that the user can find the fault (a cut-short download, an edited tag, a file
// of another program).

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

struct TTextPosition {
  qsizetype Line = 1;    // from 1
  qsizetype Column = 1;  // from 1, in characters
};

// Where the byte at offset of UTF-8 text lies.
TTextPosition TextPositionAt(const QByteArray& utf8, qsizetype offset);

// "strLabelXmlInvalid" file, line L, column C: the parser's reason. utf8 is the text the
// parser was given.
QString XmlParseErrorText(const QString& fileName, const QByteArray& utf8, const pugi::xml_parse_result& result);

// "strLabelNotALabelFile" file, and the root element the file holds instead.
QString NotALabelText(const QString& fileName, const pugi::xml_document& doc);

// "key" file: detail (the detail left out when empty).
QString FileErrorText(const char* key, const QString& fileName, const QString& detail = QString());
