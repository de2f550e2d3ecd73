#pragma once
// A private installation for a program a test starts: a folder whose sub-folders registry,
// common, user, program and home stand for the installation (TestEnv::ProgramEnvironment
// points a started program there), and the installation's key in its registry folder.

#include <QDir>
#include <QString>

#include "app/registry_settings.h"
#include "support/scoped_env.h"
#include "support/test_env.h"

namespace TestEnv {

// The sub-folders of an installation under root, made where missing.
inline void MakeInstallationFolders(const QString& root) {
  for (const char* sub : {"registry", "common", "user", "program", "home"}) QDir().mkpath(root + "/" + sub);
}

// A fresh folder (see FreshFolder) holding the sub-folders of an installation.
inline QString FreshInstallation(const QString& name) {
  const QString root = FreshFolder(name);
  MakeInstallationFolders(root);
  return root;
}

// Writes the key of the installation under root: the texts of the language given (English
// unless told), the INI in the program folder. This process's environment points at root only
// while the key is written. False when it could not be written.
inline bool WriteInstallationKey(const QString& root, bool onlyOneInstance = false, const QString& language = "EN") {
  ScopedEnv env;
  env.Set("VEROLANT_REGISTRY_DIR", root + "/registry");
  env.Set("VEROLANT_PROGRAM_DIR", root + "/program");
  TRegistryItems items;
  items.Language = language;
  items.IniPathType = iptProgramFolder;
  items.CurrAppPath = CurrentAppFolder();
  items.OnlyOneInstance = onlyOneInstance;
  return SetCurrentAppRegistrySettings(items);
}

}  // namespace TestEnv
