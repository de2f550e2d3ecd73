#include "production/panels/panel_upgrade.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "production/panels/panel_files.h"

#include <QDir>
#include <QFile>

namespace {
const QString kUpgradePanelSection = QStringLiteral("Panel");

QString UpgradedSectionName(int n) {
  return n % 2 == 1 ? QStringLiteral("Button1x%1").arg((n + 1) / 2) : QStringLiteral("Button2x%1").arg(n / 2);
}

enum class TOldKind { Bool, Int, Text };
struct TOldKey {
  const char* Old;
  const char* New;
  TOldKind Kind;
  const char* Default;  // "%n" stands for the button's number
};

// Keys of the oldest default panel and the keys they became.
constexpr TOldKey kOldKeys[] = {
    {"Widoczny", "Visible", TOldKind::Bool, "0"},
    {"Czcionka", "FontName", TOldKind::Text, "Arial"},
    {"WielkoscCzcionki", "FontSize", TOldKind::Int, "16"},
    {"Tytul", "Caption", TOldKind::Text, "Klawisz%n"},
    {"LabelName", "LabelName", TOldKind::Text, ""},
    {"BazaAktywna", "DatabaseActive", TOldKind::Bool, "0"},
    {"Baza", "DatabaseName", TOldKind::Text, ""},
    {"NazwyKolumnWPierwszymWierszu", "ColumnNamesInFirstRow", TOldKind::Bool, "0"},
    {"Tabela", "TableName", TOldKind::Text, ""},
    {"Kolumna1", "Column1", TOldKind::Text, "Kolumna1"},
    {"Kolumna2", "Column2", TOldKind::Text, "Kolumna2"},
    {"Kolumna3", "Column3", TOldKind::Text, "Kolumna3"},
    {"SzerokoscKolumny1", "Column1Width", TOldKind::Int, "20"},
    {"SzerokoscKolumny2", "Column2Width", TOldKind::Int, "20"},
    {"SzerokoscKolumny3", "Column3Width", TOldKind::Int, "20"},
    {"Kolumna2Ukryta", "Column2Hidden", TOldKind::Bool, "0"},
    {"Kolumna3Ukryta", "Column3Hidden", TOldKind::Bool, "0"},
    {"EtykietaZBazy", "LabelNameFromDatabase", TOldKind::Bool, "0"},
    {"PoleEtykiety", "LabelNameField", TOldKind::Text, ""},
};

QString OldFontStyle(const QString& old) {
  if (old == QStringLiteral("normalny")) return QStringLiteral("normal");
  if (old == QStringLiteral("kursywa")) return QStringLiteral("italic");
  if (old == QStringLiteral("pogrubiony")) return QStringLiteral("bold");
  if (old == QStringLiteral("pogrubiona kursywa")) return QStringLiteral("boldItalic");
  return QString();
}

void ConvertOldSection(TMyIniFile& ini, int n) {
  const QString old = QStringLiteral("Klawisz%1").arg(n);
  const QString target = QStringLiteral("Button%1").arg(n);
  for (const TOldKey& k : kOldKeys) {
    const QString key = QString::fromLatin1(k.New);
    const QString oldKey = QString::fromLatin1(k.Old);
    QString fallback = QString::fromLatin1(k.Default);
    fallback.replace(QStringLiteral("%n"), QString::number(n));
    switch (k.Kind) {
      case TOldKind::Bool:
        ini.WriteBool(target, key, ini.ReadBool(old, oldKey, fallback == QStringLiteral("1")));
        break;
      case TOldKind::Int:
        ini.WriteInteger(target, key, ini.ReadInteger(old, oldKey, fallback.toInt()));
        break;
      case TOldKind::Text:
        ini.WriteString(target, key, ini.ReadString(old, oldKey, fallback));
        break;
    }
  }
  const QString style = OldFontStyle(ini.ReadString(old, QStringLiteral("StylCzcionki"), QStringLiteral("normalny")));
  if (!style.isEmpty()) ini.WriteString(target, QStringLiteral("FontStyle"), style);
  ini.EraseSection(old);
}
}  // namespace

void UpgradePanelIni(TMyIniFile& ini, int version, int lines, int columns) {
  if (version != 1) return;
  // Every button moves whole or none does: the keys are checked before anything changes.
  QList<QPair<QString, QString>> moved;
  for (int n = 1; n <= 12; ++n) {
    const QString old = QStringLiteral("Button%1").arg(n);
    for (const QString& key : ini.ReadSection(old)) moved.append({key, ini.ReadString(old, key, QString())});
  }
  CheckStorableIniEntries(moved);
  ini.WriteInteger(kUpgradePanelSection, QStringLiteral("Version"), 1);
  ini.WriteInteger(kUpgradePanelSection, QStringLiteral("Columns"), columns);
  ini.WriteInteger(kUpgradePanelSection, QStringLiteral("Lines"), lines);
  for (int n = 1; n <= 12; ++n) {
    const QString old = QStringLiteral("Button%1").arg(n);
    if (!ini.SectionExists(old)) continue;
    const QString target = UpgradedSectionName(n);
    for (const QString& key : ini.ReadSection(old)) ini.WriteString(target, key, ini.ReadString(old, key, QString()));
    ini.EraseSection(old);
  }
  ini.WriteInteger(kUpgradePanelSection, QStringLiteral("Version"), CurrentPanelVersion);
  ini.UpdateFile();
}

bool ConvertIni(const QString& panelFolder) {
  const QString current = PanelFileName(panelFolder, QString());
  const QString old = QDir(panelFolder).filePath(QStringLiteral("oldoperator.ini"));
  if (QFile::exists(old) && !QFile::exists(current)) QFile::rename(old, current);
  if (!QFile::exists(current)) return true;
  TMyIniFile ini(current);
  bool changed = false;
  for (int n = 1; n <= 12; ++n) {
    if (!ini.SectionExists(QStringLiteral("Klawisz%1").arg(n))) continue;
    ConvertOldSection(ini, n);
    changed = true;
  }
  if (!changed) return true;
  try {
    ini.UpdateFile();
  } catch (const EMyException& e) {
    // The panels are listed as they are; the user learns that their file stayed as it was.
    ini.SetAutoSave(false);
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Warning);
    return false;
  }
  return true;
}
