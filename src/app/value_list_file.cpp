#include "app/value_list_file.h"

#include <QFile>
#include <QStringDecoder>

#include "base/ansi_codec.h"
#include "base/my_exception.h"

QStringList ReadValueListFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw EMyException(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = FromAnsi(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // CR LF, LF and CR alone each end a line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
