#pragma once
// Sets environment variables for one test and puts the old values back afterwards.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <utility>
#include <vector>

#include "support/test_env.h"

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second.first)
        qputenv(it->first.constData(), it->second.second);
      else
        qunsetenv(it->first.constData());
    }
  }

  void Set(const char* name, const QString& value) {
    Remember(name);
    qputenv(name, value.toLocal8Bit());
  }
  void Unset(const char* name) {
    Remember(name);
    qunsetenv(name);
  }

 private:
  void Remember(const char* name) {
    FSaved.push_back({QByteArray(name), {qEnvironmentVariableIsSet(name), qgetenv(name)}});
  }
  std::vector<std::pair<QByteArray, std::pair<bool, QByteArray>>> FSaved;
};

// The registry, data and program folders one test points the environment at.
struct TestFolders {
  QString Root, Registry, Common, User, Program;
};

// One installation in a fresh folder name under the test root: registry, common and user data
// folders and the program folder (programSubFolder below the root), made and pointed at by
// the environment for env's life.
inline TestFolders UseFreshInstallation(ScopedEnv& env, const QString& name,
                                        const QString& programSubFolder = QStringLiteral("program")) {
  TestFolders f;
  f.Root = TestEnv::FreshFolder(name);
  f.Registry = f.Root + "/registry";
  f.Common = f.Root + "/common";
  f.User = f.Root + "/user";
  f.Program = f.Root + "/" + programSubFolder;
  for (const QString& dir : {f.Registry, f.Common, f.User, f.Program}) QDir().mkpath(dir);
  env.Set("VEROLANT_REGISTRY_DIR", f.Registry);
  env.Set("VEROLANT_COMMON_DATA_DIR", f.Common);
  env.Set("VEROLANT_USER_DATA_DIR", f.User);
  env.Set("VEROLANT_PROGRAM_DIR", f.Program);
  return f;
}
