#pragma once
// The file of record numbers already printed: a delimited text without a header line whose
// first column holds the ID of every record printed. Users who are not administrators do not
// see those records in the record window's lists.

#include <QString>
#include <QStringList>

// The file: fileName in folder (the program's folder when folder is empty); empty when no
// file name is given.
QString PrintedNumbersFile(const QString& folder, const QString& fileName, const QString& programFolder);

// The first field of every row, trimmed, rows without one skipped. A file that is missing or
// empty gives no numbers. Throws EMyException when the file exists but cannot be read or parsed.
QStringList ReadPrintedNumbers(const QString& fileName);
