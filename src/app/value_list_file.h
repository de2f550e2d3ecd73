#pragma once
// The list of values the new-values dialog offers for an object: a text file named after the
// object in the label's folder, one value per line.

#include <QString>
#include <QStringList>

// The lines of a list file: UTF-16 (either byte order) after its byte-order mark, else UTF-8
// when it reads as such, else the system ANSI code page; every leading byte-order mark
// dropped, CR LF, LF and CR alone end a line, a final line end adds no line.
// Throws EMyException naming the file when it cannot be read.
QStringList ReadValueListFile(const QString& fileName);
