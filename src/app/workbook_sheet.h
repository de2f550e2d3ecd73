#pragma once
// One sheet of a spreadsheet workbook as rows of cell texts: ".xls" (BIFF, through freexl)
// and ".xlsx" (Office Open XML in a ZIP). Numbers are written with up to 15 significant
// digits and "." as the decimal separator.

#include <QString>
#include <QStringList>
#include <vector>

// Rows from the first row that holds any cell to the last one; each row lists its cells
// from column A and may be shorter than others (missing cells are empty). The sheet name
// is compared without regard to case. Throws EMyException when the file cannot be read,
// its extension is neither ".xls" nor ".xlsx", or it has no such sheet.
std::vector<QStringList> ReadWorkbookSheet(const QString& fileName, const QString& sheetName);

// The names of the workbook's sheets in the workbook's order (none for a workbook without
// sheets). Throws EMyException as ReadWorkbookSheet does for a file that cannot be read.
QStringList ReadWorkbookSheetNames(const QString& fileName);
