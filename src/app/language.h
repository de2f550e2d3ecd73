#pragma once
// UI texts by key in 13 languages.

#include <QString>
#include <QStringList>

// The 13 language codes in their fixed order.
const QStringList& LanguageCodes();

// Creates the (empty) text table and language list. Called once before the first load.
void InitLanguageLists();

// Loads the texts of a language ("PL" when empty). Never throws: a missing resource or a
// workbook that cannot be read falls back to built-in texts with a warning.
void LoadLanguage(const QString& code);

// The text of a key (case-insensitive); empty for an empty or unknown key. Any thread.
QString GetLangText(const QString& key);

// True for an empty text or the word for "none" of any of the 13 languages.
bool IsNoneText(const QString& text);
