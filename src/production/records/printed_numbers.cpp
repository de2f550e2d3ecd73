#include "production/records/printed_numbers.h"

#include <QDir>
#include <QFileInfo>

#include "document/data_sources/delimited_text.h"

QString PrintedNumbersFile(const QString& folder, const QString& fileName, const QString& programFolder) {
  if (fileName.trimmed().isEmpty()) return {};
  return QDir(folder.trimmed().isEmpty() ? programFolder : folder).filePath(fileName.trimmed());
}

QStringList ReadPrintedNumbers(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  const QFileInfo info(fileName);
  if (!info.isFile() || info.size() <= 0) return {};
  QStringList numbers;
  for (const QStringList& row : ReadDelimitedTextFile(fileName, QChar())) {
    const QString first = row.isEmpty() ? QString() : row.first().trimmed();
    if (!first.isEmpty()) numbers << first;
  }
  return numbers;
}
