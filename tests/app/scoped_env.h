#pragma once
// Sets environment variables for one test and puts the old values back afterwards.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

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
