/*
 * Turns the text of a delimited file into rows of fields. ReadDelimitedTextFile decodes the bytes,
 * takes the caller's delimiter or has the first line choose one, and hands both to
 * ParseDelimitedText, which walks the text once. The parser knows nothing of files, so its error
 * gets the file name put in front on the way out.
 */
#include "document/data_sources/delimited_text.h"

#include <QFile>
#include <QFileInfo>

#include "base/my_exception.h"
#include "document/data_sources/data_source_texts.h"
#include "base/ansi_codec.h"

QChar DetectDelimiter(const QString& text) {
  const QChar candidates[] = {u',', u';', u'\t', u'|'};
  int counts[4] = {0, 0, 0, 0};
  bool quoted = false;
  for (const QChar c : text) {
    // A doubled quote flips the flag twice and so leaves it as it was.
    if (c == u'"') quoted = !quoted;
    if (quoted) continue;
    if (c == u'\n' || c == u'\r') break;
    for (int i = 0; i < 4; ++i)
      if (c == candidates[i]) ++counts[i];
  }
  int best = 0;
  // The comparison is strict, so on a tie the earlier candidate wins.
  for (int i = 1; i < 4; ++i)
    if (counts[i] > counts[best]) best = i;
  return candidates[best];
}

std::vector<QStringList> ParseDelimitedText(const QString& text, QChar delimiter) {
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  bool lineHasContent = false;
  const qsizetype n = text.size();
  qsizetype i = 0;
  // lineHasContent tells an empty line, which is dropped, from one that holds a delimiter or just
  // "": a lone "," gives a row of two empty fields.
  auto endRow = [&] {
    if (lineHasContent) {
      row << field;
      rows.push_back(row);
    }
    row.clear();
    field.clear();
    lineHasContent = false;
  };
  while (i < n) {
    const QChar c = text[i];
    // A quote opens a quoted field only while the field is empty; in ab"c it is plain text.
    if (c == u'"' && field.isEmpty()) {
      // A quoted field: runs to the quote that is not doubled.
      const qsizetype start = i;
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == u'"') {
          if (i + 1 < n && text[i + 1] == u'"') {
            field += u'"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        field += text[i++];
      }
      if (!closed)
        throw EMyException(QStringLiteral("A quoted field that begins at character %1 is not closed").arg(start + 1));
      lineHasContent = true;
      // Text between the closing quote and the delimiter is kept, as lenient readers do.
      continue;
    }
    if (c == delimiter) {
      row << field;
      field.clear();
      lineHasContent = true;
      ++i;
      continue;
    }
    if (c == u'\r' || c == u'\n') {
      endRow();
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      ++i;
      continue;
    }
    field += c;
    lineHasContent = true;
    ++i;
  }
  // The last line may lack a line end; after a final line end nothing is pending and no row is
  // added.
  endRow();
  return rows;
}

std::vector<QStringList> ReadDelimitedTextFile(const QString& fileName, QChar delimiter) {
  QFile file(fileName);
  // Only a regular file is read: a pipe or a device (a link named ".csv") could be read for ever.
  if (!QFileInfo(fileName).isFile()) throw EMyException(MissingDataFileText(fileName));
  if (!file.open(QIODevice::ReadOnly)) throw EMyException(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
  const QString text = DecodeTextFileBytes(file.readAll());
  const QChar used = delimiter.isNull() ? DetectDelimiter(text) : delimiter;
  try {
    return ParseDelimitedText(text, used);
  } catch (const EMyException& e) {
    throw EMyException(QStringLiteral("%1: %2").arg(fileName, e.Message()));
  }
}
