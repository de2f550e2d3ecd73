#pragma once
// A lookup in a workbook sheet: the value in one column of the first row whose key column
// holds a given text (the label's value replacement reads its replacement texts so).

#include <QString>
#include <optional>

// The 0-based position of a column named by one or two letters (A = 0, Z = 25, AA = 26,
// AB = 27, any case); nothing for anything else.
std::optional<int> WorkbookColumnIndex(const QString& letters);

// The sheet tableName ("Sheet1", also written "Sheet1$" or "[Sheet1$]") of the workbook is
// read without a header row; the first row whose keyColumn cell equals keyValue gives its
// resultColumn cell, an empty text when that row has no such cell. Nothing when no row
// matches. Throws EMyException for an unreadable file, a missing sheet or a column that is
// no letter pair.
std::optional<QString> LookupWorkbookValue(const QString& fileName, const QString& keyColumn,
                                           const QString& resultColumn, const QString& keyValue,
                                           const QString& tableName);
