#pragma once
// The system ANSI code page as the formula functions need it (CHR, the line files, the
// CSV files, the serial ports), and text files read the way the formulas read them:
// in the encoding a byte-order mark names, otherwise in the ANSI code page.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace FormulaText {

// The system ANSI code page of the platform codec.
QString AnsiToText(const QByteArray& bytes);
QByteArray TextToAnsi(const QString& text);

// Strict UTF-8: false when the bytes are not valid UTF-8.
bool TryUtf8(const QByteArray& bytes, QString& text);

enum class TTextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

// A text file cut into lines (CR LF, LF or CR end a line; a final line end adds no line).
// For files without a byte-order mark the undecoded bytes of each line are kept too, so
// that reading a line "as UTF-8" does not go through the ANSI code page and back.
struct TTextLines {
  TTextEncoding Encoding = TTextEncoding::Ansi;
  QStringList Lines;
  QList<QByteArray> RawLines;  // only for Ansi; same count as Lines
};

// False when the file cannot be read; lines untouched then.
bool LoadTextFile(const QString& fileName, TTextLines& out);
// Writes every line followed by CR LF, in the lines' encoding with its byte-order mark.
bool SaveTextFile(const QString& fileName, const TTextLines& lines);

// Pascal Trim family: characters of code 0 to 32 are blanks.
QString TrimBlanks(const QString& s);
QString TrimLeftBlanks(const QString& s);
QString TrimRightBlanks(const QString& s);

}  // namespace FormulaText
