#pragma once
// Delimited text files (CSV, TXT) as rows of fields: fields in double quotes may hold the
// delimiter, line breaks and doubled quotes; lines end in CR LF, LF or CR.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

// The delimiter of the first line (outside quotes): the most frequent of "," ";" TAB "|",
// "," when none occurs.
QChar DetectDelimiter(const QString& text);

// Rows of fields. Lines that hold nothing at all are skipped. Throws EMyException when a
// quoted field is not closed before the end of the text.
std::vector<QStringList> ParseDelimitedText(const QString& text, QChar delimiter);

// Reads and parses a file (delimiter detected when null). Throws EMyException when the file
// cannot be read.
std::vector<QStringList> ReadDelimitedTextFile(const QString& fileName, QChar delimiter);
