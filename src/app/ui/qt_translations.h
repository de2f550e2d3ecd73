#pragma once
// Qt's own texts (the buttons of message boxes, the file dialogs) in the program's language:
// the qtbase catalogue of the Qt installation is loaded into the application object and
// replaced when the language changes. A language Qt has no catalogue for keeps English.

#include <QString>

// The Qt locale name of a program language code ("DE" -> "de", "CZ" -> "cs", "DK" -> "da",
// "CR" -> "hr"); empty for an unknown code.
QString QtLocaleOfLanguage(const QString& code);

// Installs the qtbase catalogue of the language (removing the one installed before); true
// when one was found and installed. Needs the application object.
bool LoadQtTranslations(const QString& code);
