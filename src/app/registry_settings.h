#pragma once
// The installation's key in the machine-wide registry and where its INI file lies.
//
// Several copies of the program may be installed on one computer: each finds its own
// subkey of "\SOFTWARE\Molvera\Verolant" by the folder it runs from (value CurrAppPath).

#include "base/shared_types.h"

#include <QLocale>
#include <QString>

// The five values of an installation's key.
struct TRegistryItems {
  QString Language;
  TINIPathType IniPathType = iptUnknown;
  QString IniPathFixed;
  QString CurrAppPath;
  bool OnlyOneInstance = false;
};

// "\SOFTWARE\Molvera\Verolant"
QString ProductRegistryKey();

// The running program's folder as stored in CurrAppPath: no trailing delimiter.
QString CurrentAppFolder();

// True and the full key path of the installation whose CurrAppPath equals (without regard
// to case) the running program's folder; the first match in the registry's order wins.
bool GetCurrentAppRegistryKey(QString& keyPath);

// The defaults, overwritten by every value the installation's key holds; true only when
// that key was found and read. A stored IniPathType outside 0..4 reads as
// iptProgramFolder and sets *pathTypeChangedToDefault.
bool GetCurrentAppRegistrySettings(TRegistryItems& items, bool* pathTypeChangedToDefault = nullptr);

// Writes the record to the installation's key, creating a key named by the current time
// ("yyyymmddhhnnss_001" ...) when there is none; false when it cannot be opened or made.
bool SetCurrentAppRegistrySettings(const TRegistryItems& items);

// The language code of the system's default language; "EN" for the languages without texts.
QString GetSystemDefLang();
QString LanguageCodeFor(QLocale::Language language);

// The folder (with a trailing "/") where the INI file of a location type lies.
QString GetDefinedINIPath(TINIPathType type, const QString& fixedFileName);

// The INI file to use for a candidate path: the candidate, else "Verolant.ini" in its
// folder, else an older name there renamed to "Verolant.ini"; empty when none exists.
QString FindIniFile(const QString& candidate);
