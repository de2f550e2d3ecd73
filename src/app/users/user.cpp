#include "app/users/user.h"

#include "app/language.h"
#include "app/my_ini_file.h"

namespace {

const QString Section = QString::fromLatin1(UsersSection);

}  // namespace

QString UserKeyPrefix(int position) { return QStringLiteral("User") + QString::number(position); }

void TUser::LoadFromIni(const TMyIniFile& ini, const QString& section, const QString& defaultName,
                        const QString& keyPrefix) {
  FName = ini.ReadString(section, keyPrefix + "Name", defaultName);
  FPassword = ini.ReadString(section, keyPrefix + "Password", QString());
  FActive = ini.ReadBool(section, keyPrefix + "Active", false);
  FUserLevel = ini.ReadInteger(section, keyPrefix + "Level", ulPrinter);
  FAllowedToPrint = ini.ReadBool(section, keyPrefix + "AllowedToPrint", false);
  FDontShowAskBeforePrintWindow = ini.ReadBool(section, keyPrefix + "DontAskAboutWindowBeforePrint", false);
  FAutoLogin = ini.ReadBool(section, keyPrefix + "AutoLogin", false);
}

void TUser::SaveToIni(TMyIniFile& ini, const QString& section, const QString& keyPrefix) const {
  ini.WriteString(section, keyPrefix + "Name", FName);
  ini.WriteString(section, keyPrefix + "Password", FPassword);
  ini.WriteBool(section, keyPrefix + "Active", FActive);
  ini.WriteInteger(section, keyPrefix + "Level", static_cast<int>(FUserLevel));
  ini.WriteBool(section, keyPrefix + "AllowedToPrint", FAllowedToPrint);
  ini.WriteBool(section, keyPrefix + "DontAskAboutWindowBeforePrint", FDontShowAskBeforePrintWindow);
  ini.WriteBool(section, keyPrefix + "AutoLogin", FAutoLogin);
}

std::vector<TUser> LoadUsers(const TMyIniFile& ini, bool activeOnly) {
  std::vector<TUser> users;
  const int count = ini.ReadInteger(Section, "Number", 0);
  for (int n = 1; n <= count; ++n) {
    TUser user;
    user.LoadFromIni(ini, Section, QStringLiteral("User") + QString::number(n), UserKeyPrefix(n));
    user.Position = n;
    if (!activeOnly || user.FActive) users.push_back(user);
  }
  return users;
}

void SaveUsers(TMyIniFile& ini, const std::vector<TUser>& users) {
  const int before = ini.ReadInteger(Section, "Number", 0);
  const int count = static_cast<int>(users.size());
  ini.WriteInteger(Section, "Number", count);
  for (int n = 1; n <= count; ++n) users[static_cast<size_t>(n - 1)].SaveToIni(ini, Section, UserKeyPrefix(n));
  for (int n = count + 1; n <= before; ++n)
    for (const char* field :
         {"Name", "Password", "Active", "Level", "AllowedToPrint", "DontAskAboutWindowBeforePrint", "AutoLogin"})
      ini.DeleteKey(Section, UserKeyPrefix(n) + QString::fromLatin1(field));
}

TUser CreateDefaultAdminUser(TMyIniFile& ini, const QString& passwordHash) {
  TUser admin;
  admin.FName = GetLangText("strAdmin");
  admin.FActive = true;
  admin.FUserLevel = ulAdmin;
  admin.FPassword = passwordHash;
  admin.Position = 1;
  ini.WriteInteger(Section, "Number", 1);
  admin.SaveToIni(ini, Section, UserKeyPrefix(1));
  return admin;
}

bool UsersInUse(const TMyIniFile& ini) { return !ini.ReadBool(Section, "DontAskAboutUsers", true); }

int GetAfterPrintingUserAction(TMyIniFile& ini) {
  if (ini.ValueExists(Section, "AfterPrintingUserAction")) {
    const int action = ini.ReadInteger(Section, "AfterPrintingUserAction", 0);
    return action >= 0 && action <= 2 ? action : 0;
  }
  const int action = ini.ReadBool(Section, "PrintingUserAutoLogout", false) ? 2 : 0;
  ini.WriteInteger(Section, "AfterPrintingUserAction", action);
  return action;
}
