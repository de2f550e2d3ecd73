#pragma once
// Readable failure messages: GoogleTest prints Qt's text types as text, not as bytes.
// Every test file gets this header through the test programs' compile options.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{';
  for (qsizetype i = 0; i < list.size(); ++i) *out << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
  *out << '}';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << "0x" << bytes.toHex().toStdString(); }
