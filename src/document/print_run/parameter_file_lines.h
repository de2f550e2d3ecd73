#pragma once
// The lines of a parameter file, read one at a time so a file of any length prints in flat
// memory. A byte-order mark selects Unicode, else the lines are in the ANSI code page; each
// line comes without its CR LF. A line too long for any record is refused rather than held.

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <optional>

class TParameterFileLines {
 public:
  // Throws EMyException when the file cannot be read.
  explicit TParameterFileLines(const QString& fileName);
  // The next line, or nothing at the end of the file. Throws EMyException on a read error or
  // a line longer than kMaxLineBytes.
  std::optional<QString> Next();

  static constexpr qint64 kMaxLineBytes = 16 << 20;

 private:
  QString FName;
  QFile FFile;
  std::optional<QStringDecoder> FUnicode;  // set when the file starts with a byte-order mark
  int FCodePage;                           // the ANSI code page, asked once for the file
  // Read but not yet split into lines: decoded text of a Unicode file, bytes of an ANSI one.
  QString FPendingText;
  QByteArray FPendingBytes;
  qsizetype FPendingPos = 0;
  qsizetype FSearchFrom = 0;  // where a line feed may be, so a long line is searched once
  bool FEnd = false;

  // Reads the next piece of the file into the pending text or bytes; false at its end.
  bool ReadMore();
  template <class Buffer>
  std::optional<QString> NextFrom(Buffer& pending);
  QString Decoded(const QString& text) const { return text; }
  QString Decoded(const QByteArray& bytes) const;
};
