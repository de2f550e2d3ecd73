#pragma once
// The lines of a parameter file, read one at a time so a file of any length prints in flat
// memory. A byte-order mark selects Unicode, else the lines are in the ANSI code page. A line
// ends at CR LF, LF or CR alone (files from every system), and comes without its end.
//
// Refused, naming the file (and the line where one is at fault):
// - a name that is no regular file (a named pipe, a device, a socket, a folder, also behind a
//   link), before anything is read and without waiting in its open;
// - a file that is not text: a character below 32 other than a tab (a NUL of a UTF-16 or
//   UTF-32 file without its byte-order mark, the bytes of a picture), or bytes that are no
//   Unicode text in a file whose byte-order mark says they are (values no character has,
//   half a surrogate pair, a character cut off at the end: a UTF-32 mark over one-byte text);
// - a line too long for any record, rather than held;
// - a file that changes while it is read: each read checks that the path still names the file
//   that was opened and that the file kept its size and time of change, so a file replaced
//   half-way through a print stops it instead of ending it early as if all was printed.

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <optional>

// What identifies a file as it was opened: a file replaced, truncated or rewritten differs.
struct TParameterFileStamp {
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Size = 0;
  qint64 ChangedSeconds = 0;
  qint64 ChangedNanoseconds = 0;
  bool operator==(const TParameterFileStamp&) const = default;
};

class TParameterFileLines {
 public:
  // Throws EMyException when the file cannot be read, or when it is no longer the file an
  // earlier reading was stamped with (a print reads the file once to check it, then again).
  explicit TParameterFileLines(const QString& fileName, const std::optional<TParameterFileStamp>& sameAs = {});
  // The file as it was opened.
  const TParameterFileStamp& Stamp() const { return FOpened; }
  // Throws EMyException naming the file when it changed since it was opened.
  void CheckUnchanged() const;
  // The next line, or nothing at the end of the file. Throws EMyException on a read error, a
  // line longer than kMaxLineBytes, a file that is not text or one that changed.
  std::optional<QString> Next();

  static constexpr qint64 kMaxLineBytes = 16 << 20;

 private:
  QString FName;
  QFile FFile;
  TParameterFileStamp FOpened;
  // Set when the file starts with a byte-order mark: the decoder of UTF-8 and UTF-16 files;
  // UTF-32 (which Qt's decoder reads without refusing any value) is decoded here.
  std::optional<QStringConverter::Encoding> FUnicode;
  std::optional<QStringDecoder> FDecoder;
  QByteArray FHeldUtf32;  // the first bytes of a UTF-32 character the next read completes
  int FCodePage;          // the ANSI code page, asked once for the file
  // Read but not yet split into lines: decoded text of a Unicode file, bytes of an ANSI one.
  QString FPendingText;
  QByteArray FPendingBytes;
  qsizetype FPendingPos = 0;
  qsizetype FSearchFrom = 0;  // where a line end may be, so a long line is searched once
  qsizetype FLine = 0;        // lines given so far
  bool FEnd = false;

  // Reads the next piece of the file into the pending text or bytes; false at its end.
  bool ReadMore();
  // Decodes a piece of a Unicode file onto the pending text; false where its bytes are no
  // Unicode text (a value no character has, half of a surrogate pair).
  bool DecodeUnicode(const QByteArray& chunk);
  // At the end of a Unicode file: false when bytes of a character are left over.
  bool UnicodeEndsWhole();
  // Throws that the Unicode text is broken at a position of the pending text.
  [[noreturn]] void ThrowNotUnicode(qsizetype at) const;
  template <class Buffer>
  std::optional<QString> NextFrom(Buffer& pending);
  QString Decoded(const QString& text) const { return text; }
  QString Decoded(const QByteArray& bytes) const;
  // Throws when the line holds what no text holds; line counts from 1.
  template <class Buffer>
  void CheckText(const Buffer& line) const;
};
