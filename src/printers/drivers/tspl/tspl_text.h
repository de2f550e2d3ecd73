#pragma once
// How values stand inside TSPL: a string parameter of a command is written between double
// quotes with a quote inside as \["]; a string of the printer's BASIC (the assignments of a
// program stored in printer memory) cannot escape a quote and joins CHR$(34) instead. A line
// ends with CR LF, so neither form can carry CR or LF: such a value is refused with an error
// naming the object. Prompts and program names are refused when they hold a quote or a
// control character. Pure functions.

#include <QString>

// The value as a quoted command string; EMyException naming objectName for CR or LF.
QString TsplQuoted(const QString& value, const QString& objectName);
// The value as a BASIC string expression ("a"+CHR$(34)+"b"); the same refusal.
QString TsplBasicString(const QString& value, const QString& objectName);
// The prompt of an INPUT line in double quotes; EMyException ("strTsplPromptRefused") naming
// the object for a quote or a control character.
QString TsplPrompt(const QString& prompt, const QString& objectName);
// A file name in printer memory in double quotes; EMyException ("strTsplStoreNameRefused")
// naming it for a quote or a control character.
QString TsplFileName(const QString& name);
