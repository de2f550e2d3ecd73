#pragma once
// Messages of the data-source readers, in the user's language.

#include <QString>

// The text of a language key with its "%s" place filled.
QString DataSourceText(const QString& key, const QString& argument);

// The error for a kind of source that has no reader yet ("not supported yet: <what>").
[[noreturn]] void ThrowNotSupportedYet(const QString& what);
