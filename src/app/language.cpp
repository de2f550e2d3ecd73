// Placeholder until the language module lands: keeps the build linking.
#include "app/language.h"

const QStringList& LanguageCodes() {
  static const QStringList codes{"BG", "CR", "CZ", "EN", "FR", "DE", "IT", "PL", "RO", "RU", "SK", "ES", "DK"};
  return codes;
}
void InitLanguageLists() {}
void LoadLanguage(const QString&) {}
QString GetLangText(const QString&) { return {}; }
bool IsNoneText(const QString& text) { return text.isEmpty(); }
