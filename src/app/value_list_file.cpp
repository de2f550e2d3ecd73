#include "app/value_list_file.h"

#include <QFile>

#include "base/ansi_codec.h"
#include "base/my_exception.h"

namespace {

// The text of a list file. An editor or an export that puts its mark in front of a file that
// already has one leaves several: none of them belongs to the first value, whatever the
// encoding (in front of ANSI bytes too, where the mark's bytes would read as letters).
QString DecodeValueList(QByteArray bytes) {
  // UTF-8 marks go as bytes: the bytes after them may be ANSI.
  const QByteArray utf8Mark("\xef\xbb\xbf");
  qsizetype bytesOfMarks = 0;
  while (bytes.sliced(bytesOfMarks).startsWith(utf8Mark)) bytesOfMarks += utf8Mark.size();
  QString text = DecodeTextFileBytes(bytes.sliced(bytesOfMarks));
  qsizetype marks = 0;
  while (marks < text.size() && text.at(marks) == QChar(0xFEFF)) ++marks;
  return text.remove(0, marks);
}

}  // namespace

QStringList ReadValueListFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw EMyException(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
  QString text = DecodeValueList(file.readAll());
  // CR LF, LF and CR alone each end a line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
