#pragma once
// UI texts by key in 13 languages.
//
// The texts are built in (resources/lang/lngResXX.xml); a workbook "lngResXX.XLS" or
// "lngResXX.XLSX" in the program folder replaces the built-in texts of its language.

#include <QString>
#include <QStringList>

class TStringList;
class TThreadStringList;

// The 13 language codes in their fixed order.
const QStringList& LanguageCodes();
// The workbook column of each code (the languages' Polish names), in the same order.
const QStringList& LanguageColumns();

// Creates the (empty) text table and language list. Called once before the first load.
void InitLanguageLists();

// Loads the texts of a language ("PL" when empty). Never throws: a code outside the 13, a
// missing resource or a workbook that cannot be read falls back to built-in texts (the
// language's own, else English) with a warning box and a line on the error stream.
void LoadLanguage(const QString& code);

// The text of a key (case-insensitive); empty for an empty or unknown key. Any thread.
QString GetLangText(const QString& key);
// Puts the arguments into the Format-style placeholders of a text ("%s", "%d", "%.1f" ...)
// in order, in one pass, so that a "%" inside an argument is never read as a placeholder.
QString FillPlaceholders(const QString& pattern, const QStringList& args);

class EKeyedException;
// The text of a keyed error (base/keyed_exception.h) in the user's language; its English
// message when the key has no text.
QString KeyedMessage(const EKeyedException& error);

// True for an empty text or the word for "none" of any of the 13 languages.
bool IsNoneText(const QString& text);

// The table of texts: "key=text" lines, sorted, names compared without regard to case. Made
// from the loaded texts on its first use after a load.
TThreadStringList& LangTexts();

// "code=language name in the current language" for the 13 codes. User-interface thread.
TStringList& LanguageList();

// The text of "strNone" in the current language. User-interface thread.
QString NoneText();

// Sets NoneText and refills LanguageList from the loaded texts.
void BuildLanguageList();

// Refills the texts from the current language document (GetLangText at once, LangTexts when
// next asked); for a key that appears twice the first text stays.
void FillLangTextList();

// Builds language XML from one column of a workbook's sheet "Napisy": true with the text
// when the workbook opens and has the column. Throws EMyException when the workbook cannot
// be read.
bool ConvertLangSheetToXml(const QString& fileName, const QString& column, QString& xml);
