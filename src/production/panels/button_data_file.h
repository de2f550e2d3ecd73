#pragma once
// The connection string of a data file a panel button names (its DatabaseFile): SQLite files
// directly, other kinds through the file-connection templates by extension.

#include <QString>
#include <functional>

class TMyIniFile;

// `path` may carry surrounding double quotes. A file that does not exist where it is named is
// looked for through `resolve` (which returns another path of the same name, or nothing).
// Returns an empty string for a kind of file that has no template.
QString ButtonDataFileConnectionString(QString path, bool columnNamesInFirstRow,
                                       const std::function<QString(const QString&)>& resolve,
                                       const TMyIniFile* ini);
