#pragma once
// Rows read from a file source become a table of an in-memory SQLite database, so the
// label's SQL runs on them unchanged. Every column is text; values are bound, never spliced.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// An identifier quoted for SQLite by its own rule ("a""b"); the name is taken whole, dots
// included. Throws EMyException for a name holding NUL.
QString SQLiteQuoted(const QString& name);

// Column names of the import: the first row when hasHeader (empty names become "F" + the
// column number, a name met again gets a number appended), otherwise "F1", "F2" ...
QStringList ImportColumnNames(const std::vector<QStringList>& rows, bool hasHeader);

// Creates the table (replacing one of that name) and fills it. Missing cells are NULL.
// Throws EMyException with the driver's message when SQLite refuses.
void ImportRows(QSqlDatabase& db, const QString& tableName, const std::vector<QStringList>& rows, bool hasHeader);
