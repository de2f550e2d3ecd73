#include "app/value_list_file.h"

#include <QFile>
#include <QStringDecoder>

#include "base/ansi_codec.h"
#include "base/my_exception.h"

namespace {

// The text of a list file. An editor or an export that puts its mark in front of a file that
// already has one leaves several: none of them belongs to the first value, whatever the
// encoding (in front of ANSI bytes too, where the mark's bytes would read as letters).
QString DecodeValueList(QByteArray bytes) {
  QString text;
  if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
    QStringDecoder utf16(bytes.startsWith("\xff\xfe") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
    text = utf16.decode(bytes);
  } else {
    const QByteArray utf8Mark("\xef\xbb\xbf");
    qsizetype marks = 0;
    while (bytes.sliced(marks).startsWith(utf8Mark)) marks += utf8Mark.size();
    bytes.remove(0, marks);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError()) text = FromAnsi(bytes);
  }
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
