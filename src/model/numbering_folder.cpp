#include "model/numbering_folder.h"

#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "platform/folders.h"
#include "platform/regular_file_open.h"

#include <QFile>
#include <QFileInfo>

QString NumberingIniFileName() { return Folders::WritableProgramFolder() + QStringLiteral("numbering.ini"); }

QString NumberingFolder() {
  const QString beside = Folders::WritableProgramFolder();
  const QString iniName = NumberingIniFileName();
  if (!QFileInfo::exists(iniName)) return beside;
  TMyIniFile ini(iniName);
  ini.SetAutoSave(false);
  QString remote = ini.ReadString(QStringLiteral("Settings"), QStringLiteral("RemotePath"), QString()).trimmed();
  if (remote.isEmpty()) return beside;
  // Paths written on Windows use "\"; the shared folder is mounted under the same layout.
  remote.replace(u'\\', u'/');
  return Folders::IncludeTrailingPathDelimiter(remote);
}

QString ReadGlobalCounterValue(const QString& name, const TMyIniFile* ini) {
  if (name.isEmpty()) return QString();
  if (!QFileInfo::exists(NumberingIniFileName())) {
    return ini ? ini->ReadString(QStringLiteral("GlobalCounters"), name, QString()) : QString();
  }
  QFile file;
  if (!OpenRegularFileToRead(file, NumberingFolder() + QStringLiteral("GlobalCounters.val")).Ok()) return QString();
  const QString text = FromAnsi(file.readAll());
  for (QStringView line : QStringView(text).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    if (line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1).toString();
  }
  return QString();
}
