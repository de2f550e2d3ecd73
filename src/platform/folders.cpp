/*
 * Works out the folders the program reads and writes, and splits file names without touching the
 * disk. The three base folders take the first non-blank value in a chain of environment variables
 * that ends in a built-in default. They are read anew on every call and go through
 * IncludeTrailingPathDelimiter, so callers can append a name directly. The splitters rest on two
 * backward scans, one for the last delimiter and one for the extension's dot.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace Folders {
namespace {

// A variable set to blanks counts as unset, so the next choice applies.
QString FromEnvironment(const char* variable) { return qEnvironmentVariable(variable).trimmed(); }

QString Home() {
  const QString home = FromEnvironment("HOME");
  return home.isEmpty() ? QDir::homePath() : home;
}

QString ExecutableFolder() {
  // /proc/self/exe works before (and without) a QCoreApplication.
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString target = exe.symLinkTarget();
  if (!target.isEmpty()) return QFileInfo(target).absolutePath();
  return QDir::currentPath();
}

bool IsDelimiter(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// Index of the last delimiter, -1 when there is none.
qsizetype LastDelimiter(const QString& name) {
  for (qsizetype i = name.size() - 1; i >= 0; --i)
    if (IsDelimiter(name.at(i))) return i;
  return -1;
}

// Index of the extension's dot in the name part, -1 when there is none.
qsizetype ExtensionDot(const QString& name) {
  // Scanning from the end, whichever comes first decides: in "a.b/c" the "/" at 3 is met before
  // the dot at 1, so the result is -1.
  for (qsizetype i = name.size() - 1; i >= 0; --i) {
    if (name.at(i) == QLatin1Char('.')) return i;
    if (IsDelimiter(name.at(i))) return -1;
  }
  return -1;
}

}  // namespace

QString ProgramFolder() {
  const QString set = FromEnvironment("VEROLANT_PROGRAM_DIR");
  return IncludeTrailingPathDelimiter(set.isEmpty() ? ExecutableFolder() : set);
}

QString CommonAppData() {
  QString folder = FromEnvironment("VEROLANT_COMMON_DATA_DIR");
  if (folder.isEmpty()) folder = FromEnvironment("XDG_DATA_HOME");
  if (folder.isEmpty()) folder = Home() + QStringLiteral("/.local/share");
  return IncludeTrailingPathDelimiter(folder);
}

QString UserAppData() {
  QString folder = FromEnvironment("VEROLANT_USER_DATA_DIR");
  if (folder.isEmpty()) folder = FromEnvironment("XDG_CONFIG_HOME");
  if (folder.isEmpty()) folder = Home() + QStringLiteral("/.config");
  return IncludeTrailingPathDelimiter(folder);
}

QString WritableProgramFolder() {
  const QString program = ProgramFolder();
  // access() tests the real user id, not the effective one.
  if (::access(QFile::encodeName(program).constData(), W_OK) == 0) return program;
  const QString fallback = UserAppData() + QStringLiteral("Molvera/Verolant/");
  QDir().mkpath(fallback);
  return fallback;
}

QString IncludeTrailingPathDelimiter(const QString& path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Without a delimiter -1 + 1 gives 0: an empty folder part here, the whole name in
// ExtractFileName.
QString ExtractFilePath(const QString& fileName) { return fileName.left(LastDelimiter(fileName) + 1); }

QString ExtractFileName(const QString& fileName) { return fileName.mid(LastDelimiter(fileName) + 1); }

QString ExtractFileExt(const QString& fileName) {
  const qsizetype dot = ExtensionDot(fileName);
  return dot < 0 ? QString() : fileName.mid(dot);
}

QString ChangeFileExt(const QString& fileName, const QString& ext) {
  const qsizetype dot = ExtensionDot(fileName);
  return (dot < 0 ? fileName : fileName.left(dot)) + ext;
}

}  // namespace Folders
