#include "document/print_run/global_counters.h"

#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "document/thermal_label.h"
#include "model/numbering_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace {
const QString FileName = QStringLiteral("GlobalCounters.val");
// A run holds the lock while it prints; a lock older than this was left by a program that
// ended without releasing it (on this machine a dead process is recognised at once).
constexpr int StaleLockMs = 15 * 60 * 1000;

QString CountersFile() { return NumberingFolder() + FileName; }
}  // namespace

bool HasSavedGlobalCounter(const TThermalLabel& label) {
  for (const auto& model : label.ThModels())
    if (model->GetGlobalCounter() && model->GetSaveValue()) return true;
  return false;
}

std::unique_ptr<QLockFile> LockGlobalCounters(int waitMs) {
  if (!QFileInfo::exists(NumberingIniFileName())) return nullptr;
  auto lock = std::make_unique<QLockFile>(CountersFile() + QStringLiteral(".lock"));
  lock->setStaleLockTime(StaleLockMs);
  if (lock->tryLock(waitMs)) return lock;
  if (lock->error() == QLockFile::LockFailedError)
    throw EMyException(GetLangText("strGlobalCountersLocked") + u' ' + CountersFile());
  return nullptr;  // no lock file can be made there: the write below fails and says so
}

bool SaveGlobalCounters(TThermalLabel& label) {
  if (!QFileInfo::exists(NumberingIniFileName())) {
    TMyIniFile* ini = label.GetIniFile();
    bool written = false;
    for (const auto& model : label.ThModels()) {
      if (!model->GetGlobalCounter() || !model->GetSaveValue() || !ini) continue;
      ini->WriteString(QStringLiteral("GlobalCounters"), model->GetGlobalCounterName(), model->GetText());
      written = true;
    }
    // A program INI is written at once; an INI kept only in memory has no file to write.
    if (written && !ini->FileName().isEmpty()) ini->UpdateFile();
    return true;
  }
  QString remote;
  if (!CheckRemoteDirWriteability(remote)) return false;
  if (!HasSavedGlobalCounter(label)) return true;
  const QString fileName = remote + FileName;

  QStringList lines;
  QFile in(fileName);
  if (in.open(QIODevice::ReadOnly)) {
    lines = FromAnsi(in.readAll()).split(u'\n');
    for (QString& line : lines)
      if (line.endsWith(u'\r')) line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  }
  for (const auto& model : label.ThModels()) {
    if (!model->GetGlobalCounter() || !model->GetSaveValue()) continue;
    const QString name = model->GetGlobalCounterName();
    bool found = false;
    for (QString& line : lines) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq < 0 || line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) != 0) continue;
      line = line.left(eq) + u'=' + model->GetText();
      found = true;
      break;
    }
    if (!found) lines << name + u'=' + model->GetText();
  }
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes;
  for (const QString& line : lines) bytes += ToAnsi(line) + "\r\n";
  out.write(bytes);
  return out.commit();
}

bool CheckRemoteDirWriteability(QString& remotePath) {
  remotePath.clear();
  if (!QFileInfo::exists(NumberingIniFileName())) return true;
  remotePath = NumberingFolder();
  return IsDirectoryWritable(remotePath);
}
