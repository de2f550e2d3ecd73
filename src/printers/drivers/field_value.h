#pragma once
// A value made safe for the inside of a printer command. Each language says in a table
// which characters it writes another way (the ZPL II ^FH escapes) and which it cannot carry
// at all (the bytes that end a TPCL command); a refused character stops the job with an
// error naming the object and the character before anything of the field is sent.

#include <QList>
#include <QString>
#include <utility>

struct TFieldValueTable {
  // Characters written as the text beside them.
  QList<std::pair<QChar, QString>> Escapes;
  // Characters no value of this language may hold.
  QString Refused;
  // The text that refuses a control character (the object's name and the character fill its
  // two %s).
  QString RefusedTextKey = QStringLiteral("strFieldValueRefused");
  // The text that refuses a printable character (a command introducer such as "#" or "^").
  QString RefusedCharacterTextKey = QStringLiteral("strFieldValueCharacterRefused");
  // When not empty, the only characters a value may hold (hexadecimal data); any other is
  // refused with RefusedCharacterTextKey, or RefusedTextKey for a control character.
  QString Allowed = QString();
};

// The value with the table's escapes written in; raises EMyException (the table's text
// with objectName and the character, a control character by its mnemonic) for the first
// refused character. Every other character passes unchanged.
QString EscapeFieldValue(const QString& value, const QString& objectName, const TFieldValueTable& table);
