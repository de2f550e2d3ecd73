#pragma once
// Messages of the data-source readers, in the user's language.

#include <QString>

// The text of a language key with its "%s" place filled.
QString DataSourceText(const QString& key, const QString& argument);

// Why a data file cannot be opened when no regular file of that name is there: it is a folder,
// a named pipe (reading one waits for a writer for ever) or another thing that is no file, or
// it is not there at all ("File not found"). A credential in a name that is a connection
// string is masked.
QString MissingDataFileText(const QString& name);

// The error for a kind of source that has no reader yet ("not supported yet: <what>").
[[noreturn]] void ThrowNotSupportedYet(const QString& what);
