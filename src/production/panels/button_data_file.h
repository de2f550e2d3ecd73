#pragma once
// The connection string of a data file a panel button names (its DatabaseFile): SQLite files
// directly, other kinds through the file-connection templates by extension.

#include <QString>
#include <functional>

class TMyIniFile;

using TDataFileResolver = std::function<QString(const QString&)>;

// The data file a button names (`path`, which may carry surrounding double quotes): where it is
// named when it exists there, else the file of that name in the folder `resolve` finds for it
// (the database folder's search; it returns another path of the same name, or nothing), else
// the path as named. The record window and the operator cycle's check find it alike.
QString ButtonDataFilePath(QString path, const TDataFileResolver& resolve);

// `path` may carry surrounding double quotes. A file that does not exist where it is named is
// looked for through `resolve` (which returns another path of the same name, or nothing).
// Returns an empty string for a kind of file that has no template.
QString ButtonDataFileConnectionString(QString path, bool columnNamesInFirstRow, const TDataFileResolver& resolve,
                                       const TMyIniFile* ini);
