/*
 * Keeps the settings of this installation in the registry and works out where its INI file lies.
 * Each installation has its own subkey under the product key in HKEY_LOCAL_MACHINE, recognised by
 * the program folder stored in it; reading and writing both start from GetCurrentAppRegistryKey.
 * The stored path type and fixed name are what GetDefinedINIPath turns into a folder, and
 * FindIniFile looks for the file itself.
 */
#include "app/registry_settings.h"

#include "base/format_date_time.h"
#include "app/global_tables.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kCurrAppPath = QStringLiteral("CurrAppPath");
const QString kLanguage = QStringLiteral("Language");
const QString kIniPathType = QStringLiteral("IniPathType");
const QString kIniPathFixed = QStringLiteral("IniPathFixed");
const QString kOnlyOneInstance = QStringLiteral("OnlyOneInstance");

QString ProgramIniName() { return IniFileName.isEmpty() ? QStringLiteral("Verolant.ini") : IniFileName; }

QString CommonIniFolder() { return Folders::CommonAppData() + QStringLiteral("Molvera/Verolant/"); }

// Files copied from Windows may differ in letter case from the names the program writes;
// the exact name wins, else the first entry of the folder that matches without regard to case.
QString ExistingFileNoCase(const QString& folder, const QString& name) {
  // The folder is joined as it is, so it must be empty or end with a separator.
  const QString exact = folder + name;
  if (QFileInfo(exact).isFile()) return exact;
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
  return {};
}

// On false the value is untouched, which lets callers put a default in it beforehand.
bool ReadIntegerValue(const TRegistry& reg, const QString& name, int& value) {
  if (!reg.ValueExists(name)) return false;
  try {
    value = reg.ReadInteger(name);
    return true;
  } catch (const ERegistryException&) {
    return false;  // a value of another type counts as missing
  }
}

bool ReadStringValue(const TRegistry& reg, const QString& name, QString& value) {
  if (!reg.ValueExists(name)) return false;
  try {
    value = reg.ReadString(name);
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}
}  // namespace

QString ProductRegistryKey() { return QStringLiteral("\\SOFTWARE\\Molvera\\Verolant"); }

// The result is compared with the stored CurrAppPath, so trailing slashes must go: "/opt/app/"
// gives "/opt/app". A lone "/" stays.
QString CurrentAppFolder() {
  QString folder = Folders::ProgramFolder();
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder;
}

// The first subkey whose stored folder equals this one wins; subkeys that cannot be opened or hold
// no such text are passed over. A program moved to another folder therefore no longer finds its
// key. On false keyPath is empty.
bool GetCurrentAppRegistryKey(QString& keyPath) {
  keyPath.clear();
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(ProductRegistryKey())) return false;
  QStringList names;
  reg.GetKeyNames(names);
  reg.CloseKey();
  const QString ownFolder = CurrentAppFolder();
  for (const QString& name : names) {
    const QString path = ProductRegistryKey() + "\\" + name;
    TRegistry sub;
    sub.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!sub.OpenKeyReadOnly(path)) continue;
    QString stored;
    if (ReadStringValue(sub, kCurrAppPath, stored) && stored.compare(ownFolder, Qt::CaseInsensitive) == 0) {
      keyPath = path;
      return true;
    }
  }
  return false;
}

// The defaults are set before the registry is touched, so items can be used even when the result
// is false.
bool GetCurrentAppRegistrySettings(TRegistryItems& items, bool* pathTypeChangedToDefault) {
  items = TRegistryItems{};
  items.Language = GetSystemDefLang();
  items.IniPathType = iptUnknown;
  items.CurrAppPath = CurrentAppFolder();
  if (pathTypeChangedToDefault) *pathTypeChangedToDefault = false;

  QString keyPath;
  if (!GetCurrentAppRegistryKey(keyPath)) return false;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(keyPath)) return false;

  ReadStringValue(reg, kLanguage, items.Language);
  int type = 0;
  if (ReadIntegerValue(reg, kIniPathType, type)) {
    // Relies on iptUnknown and iptProgramFolder being the ends of the enumeration. A number
    // outside them becomes iptProgramFolder and is reported through the flag; a missing value
    // stays iptUnknown with the flag false.
    if (type >= iptUnknown && type <= iptProgramFolder) {
      items.IniPathType = static_cast<TINIPathType>(type);
    } else {
      items.IniPathType = iptProgramFolder;
      if (pathTypeChangedToDefault) *pathTypeChangedToDefault = true;
    }
  }
  ReadStringValue(reg, kIniPathFixed, items.IniPathFixed);
  ReadStringValue(reg, kCurrAppPath, items.CurrAppPath);
  int single = 0;
  if (ReadIntegerValue(reg, kOnlyOneInstance, single)) items.OnlyOneInstance = single != 0;
  return true;
}

// Uses the installation's key or creates one. A new key is found again only through its
// CurrAppPath, so items must carry the folder CurrentAppFolder gives.
bool SetCurrentAppRegistrySettings(const TRegistryItems& items) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  QString keyPath;
  if (GetCurrentAppRegistryKey(keyPath)) {
    if (!reg.OpenKey(keyPath, false)) return false;
  } else {
    bool created = false;
    for (int counter = 1; counter <= 999 && !created; ++counter) {
      const QString name = QStringLiteral("%1_%2")
                               .arg(FormatDateTime("yyyymmddhhnnss", QDateTime::currentDateTime()))
                               .arg(counter, 3, 10, QChar('0'));
      const QString path = ProductRegistryKey() + "\\" + name;
      // A name already present is skipped, as writing there would overwrite another key's values;
      // the counter then moves from 001 to 002.
      if (reg.KeyExists(path)) continue;
      if (!reg.OpenKey(path, true)) return false;
      created = true;
    }
    if (!created) return false;
  }

  try {
    int storedType = 0;
    // Each value is written only when it is missing, of another type or different. On an exception
    // the values written before it remain.
    if (!ReadIntegerValue(reg, kIniPathType, storedType) || storedType != items.IniPathType)
      reg.WriteInteger(kIniPathType, items.IniPathType);
    QString storedText;
    const bool hasFixed = ReadStringValue(reg, kIniPathFixed, storedText);
    // A changed path is stored only while the fixed type is chosen, so switching to another type
    // leaves the earlier path in place.
    if (!hasFixed || (storedText != items.IniPathFixed && items.IniPathType == iptFixed))
      reg.WriteString(kIniPathFixed, items.IniPathFixed);
    if (!ReadStringValue(reg, kLanguage, storedText) || storedText != items.Language)
      reg.WriteString(kLanguage, items.Language);
    if (!ReadStringValue(reg, kCurrAppPath, storedText) || storedText != items.CurrAppPath)
      reg.WriteString(kCurrAppPath, items.CurrAppPath);
    int storedSingle = 0;
    if (!ReadIntegerValue(reg, kOnlyOneInstance, storedSingle) || (storedSingle != 0) != items.OnlyOneInstance)
      reg.WriteBool(kOnlyOneInstance, items.OnlyOneInstance);
  } catch (const ERegistryException&) {
    return false;
  }
  return true;
}

// The codes are the program's own: Czech is CZ and Croatian CR, where ISO 639-1 has cs and hr.
QString LanguageCodeFor(QLocale::Language language) {
  switch (language) {
    case QLocale::Bulgarian:
      return QStringLiteral("BG");
    case QLocale::Czech:
      return QStringLiteral("CZ");
    case QLocale::German:
      return QStringLiteral("DE");
    case QLocale::Spanish:
      return QStringLiteral("ES");
    case QLocale::French:
      return QStringLiteral("FR");
    case QLocale::Italian:
      return QStringLiteral("IT");
    case QLocale::Polish:
      return QStringLiteral("PL");
    case QLocale::Romanian:
      return QStringLiteral("RO");
    case QLocale::Russian:
      return QStringLiteral("RU");
    // One primary language number covers Croatian, Serbian and Bosnian.
    case QLocale::Croatian:
    case QLocale::Serbian:
    case QLocale::Bosnian:
      return QStringLiteral("CR");
    case QLocale::Slovak:
      return QStringLiteral("SK");
    default:
      return QStringLiteral("EN");
  }
}

QString GetSystemDefLang() { return LanguageCodeFor(QLocale::system().language()); }

QString GetDefinedINIPath(TINIPathType type, const QString& fixedFileName) {
  switch (type) {
    case iptFixed: {
      // Only the folder part of the fixed name is used; text under two characters cannot hold both
      // a folder and a file name.
      if (fixedFileName.size() < 2) return CommonIniFolder();
      const QString folder = Folders::ExtractFilePath(fixedFileName);
      // A bare file name would put the INI into whatever the working folder happens to be.
      return folder.isEmpty() ? CommonIniFolder() : folder;
    }
    case iptUserAppData:
      return Folders::UserAppData() + QStringLiteral("Molvera/Verolant/");
    case iptProgramFolder:
      return Folders::ProgramFolder();
    case iptCommonAppData:
    // iptUnknown, the type when nothing is stored, ends here too.
    default:
      return CommonIniFolder();
  }
}

// The exact candidate comes first, then the current name in its folder, then the older names in
// list order. The current name must be tried before the older ones, so that an old file is renamed
// only when no current one exists.
QString FindIniFile(const QString& candidate) {
  if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) return candidate;
  const QString folder = Folders::ExtractFilePath(candidate);
  const QString current = ExistingFileNoCase(folder, ProgramIniName());
  if (!current.isEmpty()) return current;
  for (const QString& oldName : {QStringLiteral("ravonel.ini"), QStringLiteral("molvera.ini")}) {
    const QString old = ExistingFileNoCase(folder, oldName);
    if (old.isEmpty()) continue;
    const QString renamed = folder + ProgramIniName();
    // If the rename fails, as in a folder without write access, the old file is still returned and
    // its settings can be read.
    return QFile::rename(old, renamed) ? renamed : old;
  }
  return {};
}
