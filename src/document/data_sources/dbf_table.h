#pragma once
// dBase and FoxPro tables (.dbf) read into rows of text, for the in-memory import of a folder
// of them (memory_import.h). Values come in one form whatever the field type: texts decoded by
// the table's code page with trailing blanks taken off, numbers as stored (with "."), dates
// yyyy-MM-dd, date-times yyyy-MM-dd hh:mm:ss, logicals 1 or 0, empty for a blank or unknown
// value; memo fields take their text from the .dbt or .fpt file beside the table. Records
// marked deleted are left out.

#include <QString>
#include <QStringList>
#include <vector>

// The first row holds the field names. Throws EMyException naming the file when it is not a
// .dbf table, claims more records than it holds, or a memo it names is missing or cut short.
std::vector<QStringList> ReadDbfTable(const QString& fileName);

// The Windows code page a table's language-driver byte names; 0 when it names none.
int CodePageOfLanguageDriver(int languageDriver);

// The code page a .cpg file's text names ("1250", "CP852", "UTF-8", "ANSI 1251"); 0 when none.
int CodePageOfCpgText(const QString& text);
