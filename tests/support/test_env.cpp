/*
 * Redirects a test process into a temporary folder tree by creating the folders and putting their
 * paths in environment variables. Setup() makes the one root that Root() and FreshFolder() then
 * build on. ProgramEnvironment() describes the same layout for a child process under a root its
 * caller picks, and creates no folders itself.
 */
#include "support/test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace {
// Null until Setup(); its destruction at normal process exit removes the tree.
std::unique_ptr<QTemporaryDir> root;

void PointTo(const char* variable, const QString& folder) {
  QDir().mkpath(folder);
  qputenv(variable, QDir::toNativeSeparators(folder).toLocal8Bit());
}
}  // namespace

namespace TestEnv {
void Setup() {
  if (root) return;
  root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/verolant-test-XXXXXX");
  const QString base = root->path();
  PointTo("VEROLANT_REGISTRY_DIR", base + "/registry");
  PointTo("VEROLANT_COMMON_DATA_DIR", base + "/common");
  PointTo("VEROLANT_USER_DATA_DIR", base + "/user");
  PointTo("VEROLANT_PROGRAM_DIR", base + "/program");
  PointTo("HOME", base + "/home");
  PointTo("XDG_CONFIG_HOME", base + "/home/.config");
  PointTo("XDG_DATA_HOME", base + "/home/.local/share");
  // A platform already chosen, such as xcb, is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString Root() { return root ? root->path() : QString(); }

QString FreshFolder(const QString& name) {
  // Needs Setup() first: with an empty Root() this path would start at the filesystem root.
  QDir dir(Root() + "/" + name);
  dir.removeRecursively();
  QDir().mkpath(dir.path());
  return dir.path();
}

QString Fixture(const QString& relativePath) { return QStringLiteral(VEROLANT_FIXTURES_DIR) + "/" + relativePath; }
QProcessEnvironment ProgramEnvironment(const QString& root) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VEROLANT_REGISTRY_DIR", root + "/registry");
  env.insert("VEROLANT_COMMON_DATA_DIR", root + "/common");
  env.insert("VEROLANT_USER_DATA_DIR", root + "/user");
  env.insert("VEROLANT_PROGRAM_DIR", root + "/program");
  env.insert("HOME", root + "/home");
  env.insert("XDG_CONFIG_HOME", root + "/home/.config");
  env.insert("XDG_DATA_HOME", root + "/home/.local/share");
  return env;
}

}  // namespace TestEnv
