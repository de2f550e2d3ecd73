#pragma once
// The encodings a label XML file may declare, as code-page numbers.

#include <QByteArray>
#include <QString>

inline constexpr int CodePageUTF8 = 65001;
inline constexpr int CodePageUTF16 = 1200;

// "UTF-8" 65001, "UTF-16" 1200, "windows-1250"/"cp1250" 1250, "ISO-8859-2" 28592,
// "US-ASCII" 20127 ...; 0 for a name the program cannot convert. Case is ignored.
int CodePageOfEncodingName(const QString& name);

// The encoding declared in the XML declaration at the start of bytes; empty when none.
QString DeclaredXmlEncoding(const QByteArray& bytes);
