#include "document/print_run/global_counters.h"

#include "platform/whole_file_write.h"

#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "document/print_run/print_counters.h"
#include "document/print_run/shared_file_lock.h"
#include "document/thermal_label.h"
#include "model/numbering_folder.h"
#include "platform/regular_file_open.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {
const QString GlobalCountersFileName = QStringLiteral("GlobalCounters.val");
const QString GlobalCountersSection = QStringLiteral("GlobalCounters");

using TNamedCounterValues = QList<std::pair<QString, QString>>;  // name, text

// The counters live in the shared counters file (numbering.ini exists), else in the INI.
bool KeptInCountersFile() { return QFileInfo::exists(NumberingIniFileName()); }
QString CountersFile() { return NumberingFolder() + GlobalCountersFileName; }

QString CounterKey(const QString& name) { return name.trimmed().toCaseFolded(); }

QString NotSaved(const QString& file, const QString& reason) {
  return GetLangText(QStringLiteral("strGlobalCountersNotSaved")) + u' ' + file + QStringLiteral(" (") + reason + u')';
}

// The lines of the counters file (none when it does not exist). Throws EMyException naming
// the file when it exists but cannot be read: the other counters of the file are written
// back with it, so it is left alone rather than replaced by this label's counters only.
QStringList CountersFileLines(const QString& fileName) {
  QStringList lines;
  QFile in;
  if (!QFileInfo::exists(fileName)) return lines;
  // Never a blocking open: a named pipe in its place would hold the print for ever.
  if (const TRegularFileOpen opened = OpenRegularFileToRead(in, fileName); !opened.Ok())
    throw EMyException(NotSaved(fileName, FileOpenFailureText(fileName, opened)));
  lines = FromAnsi(in.readAll()).split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The keeper's lock: the counters file's, or the INI file's. Null for an INI kept only in
// memory. A wait that a stop may end is shown to the user.
std::unique_ptr<TSharedFileLock> LockKeeper(const TThermalLabel& label, const std::function<bool()>& stopRequested) {
  const TSharedFileLockTexts texts{GetLangText(QStringLiteral("strGlobalCountersLocked")),
                                   GetLangText(QStringLiteral("strGlobalCountersNotSaved")), QString()};
  const TSharedFileLockWaitNotice notice = stopRequested ? label.FLockWaitNotice : TSharedFileLockWaitNotice{};
  if (KeptInCountersFile()) return LockSharedFile(CountersFile(), texts, 120000, stopRequested, notice);
  const TMyIniFile* ini = label.GetIniFile();
  if (!ini || ini->FileName().isEmpty()) return nullptr;
  return LockSharedFile(ini->FileName(), texts, 120000, stopRequested, notice);
}

// The keeper's values of the counters named (case folded), as the disk holds them now (the
// INI's section read afresh); empty for a counter it does not hold. Throws EMyException when
// the keeper cannot be read.
QHash<QString, QString> ReadKeeper(TThermalLabel& label, const QStringList& names) {
  QHash<QString, QString> values;
  if (KeptInCountersFile()) {
    const QStringList lines = CountersFileLines(CountersFile());
    for (const QString& line : lines) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq < 0) continue;
      const QString key = CounterKey(line.left(eq));
      if (names.contains(key) && !values.contains(key)) values.insert(key, line.mid(eq + 1));
    }
    return values;
  }
  TMyIniFile* ini = label.GetIniFile();
  if (!ini) return values;
  if (!ini->FileName().isEmpty()) ini->ReloadSection(GlobalCountersSection);
  for (const QString& key : names) values.insert(key, ini->ReadString(GlobalCountersSection, key, QString()));
  return values;
}

// Writes the counters' texts into the keeper (the counters file's other lines, the INI's
// other keys as they are). False (the old file whole, error naming the file and the reason)
// when the file cannot be read or written.
bool WriteKeeper(TThermalLabel& label, const TNamedCounterValues& values, QString* error) {
  const auto fail = [&](const QString& file, const QString& reason) {
    if (error) *error = NotSaved(file, reason);
    return false;
  };
  if (values.isEmpty()) return true;
  if (!KeptInCountersFile()) {
    TMyIniFile* ini = label.GetIniFile();
    if (!ini) return true;
    for (const auto& [name, text] : values) ini->WriteString(GlobalCountersSection, name, text);
    // A program INI is written at once; an INI kept only in memory has no file to write.
    if (!ini->FileName().isEmpty()) {
      try {
        ini->UpdateFile();
      } catch (const EMyException& e) {
        return fail(ini->FileName(), e.Message());
      }
    }
    return true;
  }
  QString remote;
  if (!CheckRemoteDirWriteability(remote)) return fail(remote, GetLangText(QStringLiteral("strNoWriteAccess")));
  const QString fileName = remote + GlobalCountersFileName;
  QStringList lines;
  try {
    lines = CountersFileLines(fileName);
  } catch (const EMyException& e) {
    if (error) *error = e.Message();
    return false;
  }
  for (const auto& [name, text] : values) {
    bool found = false;
    for (QString& line : lines) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq < 0 || CounterKey(line.left(eq)) != CounterKey(name)) continue;
      line = line.left(eq) + u'=' + text;
      found = true;
      break;
    }
    if (!found) lines << name + u'=' + text;
  }
  // The old file is replaced only when the whole new one reached the disk. The buffer is
  // flushed by hand: commit() does not see a write that fails while it flushes (a full disk)
  // and would put a cut-off file in place of the old one.
  QByteArray bytes;
  for (const QString& line : lines) bytes += ToAnsi(line) + "\r\n";
  // Whole beside it, then in its place: links, mode and group stay, a full disk changes nothing.
  const TFileWriteOutcome written = WriteFileWhole(fileName, bytes);
  if (!written.Ok()) return fail(fileName, written.Reason());
  return true;
}

QStringList KeysOf(const std::vector<IThObjectModel*>& models) {
  QStringList keys;
  for (const IThObjectModel* model : models) {
    const QString key = CounterKey(model->GetGlobalCounterName());
    if (!keys.contains(key)) keys << key;
  }
  return keys;
}

}  // namespace

bool HasSavedGlobalCounter(const TThermalLabel& label) {
  for (const auto& model : label.ThModels())
    if (model->GetGlobalCounter() && model->GetSaveValue()) return true;
  return false;
}

// ---- a run's global counters ----

TGlobalCounterBatch::TGlobalCounterBatch(TThermalLabel& label, std::function<bool()> stopRequested)
    : L(label), FStopRequested(std::move(stopRequested)) {
  for (const auto& model : L.ThModels())
    if (model->GetGlobalCounter() && model->GetSaveValue() && !model->GetGlobalCounterName().isEmpty())
      FKept.push_back(model.get());
}

TGlobalCounterBatch::~TGlobalCounterBatch() {
  if (FSettled) return;
  try {
    Settle();
  } catch (...) {
    // The print's own error is the one the caller learns about.
  }
}

void TGlobalCounterBatch::Begin() {
  if (!Active()) return;
  FLock = LockKeeper(L, FStopRequested);
  std::vector<IThObjectModel*> global;
  for (const auto& model : L.ThModels())
    if (model->GetGlobalCounter() && !model->GetGlobalCounterName().isEmpty()) global.push_back(model.get());
  QHash<QString, QString> keeper;
  try {
    keeper = ReadKeeper(L, KeysOf(global));
  } catch (...) {
    FLock.reset();
    throw;
  }
  FLock.reset();
  for (IThObjectModel* model : global) {
    const QString value = keeper.value(CounterKey(model->GetGlobalCounterName()));
    if (!value.isEmpty()) model->SetText(value);
  }
  for (const QString& key : KeysOf(FKept)) FInKeeper.insert(key, keeper.value(key));
}

void TGlobalCounterBatch::Take() {
  if (!Active()) return;
  FSettled = false;
  FLock = LockKeeper(L, FStopRequested);
  QHash<QString, QString> keeper;
  try {
    keeper = ReadKeeper(L, KeysOf(FKept));
  } catch (...) {
    FLock.reset();
    throw;
  }
  bool changed = false;
  for (IThObjectModel* model : FKept) {
    const QString key = CounterKey(model->GetGlobalCounterName());
    const QString value = keeper.value(key);
    if (FInKeeper.contains(key) && value == FInKeeper.value(key)) continue;
    // Another run printed from what this one left: its numbers go on from the keeper's.
    if (!value.isEmpty() && value != model->GetText()) {
      model->SetText(value);
      changed = true;
    }
  }
  for (const QString& key : KeysOf(FKept)) FInKeeper.insert(key, keeper.value(key));
  if (changed) L.UpdateValues(true);
}

void TGlobalCounterBatch::Reserve(int quantity) {
  if (!Active()) return;
  if (!FLock) Take();
  TNamedCounterValues values;
  for (const IThObjectModel* model : FKept)
    values.append({model->GetGlobalCounterName(), AdvancedCounterText(*model, quantity)});
  QString error;
  const bool written = WriteKeeper(L, values, &error);
  FLock.reset();
  if (!written) throw EMyException(error);
  for (const auto& [name, text] : values) FInKeeper.insert(CounterKey(name), text);
}

void TGlobalCounterBatch::KeepReserved() {
  FLock.reset();
  FSettled = true;
  for (IThObjectModel* model : FKept)
    if (const QString reserved = FInKeeper.value(CounterKey(model->GetGlobalCounterName())); !reserved.isEmpty())
      model->SetText(reserved);
}

void TGlobalCounterBatch::KeeperHoldsTheCounters() {
  FSettled = false;
  for (const IThObjectModel* model : FKept)
    FInKeeper.insert(CounterKey(model->GetGlobalCounterName()), model->GetText());
}

bool TGlobalCounterBatch::Settle(QString* error) {
  FLock.reset();
  FSettled = true;
  if (!Active() || FInKeeper.isEmpty()) return true;
  // The counters as sent, where they stand short of (or past) what the keeper was left.
  QHash<QString, QString> sent;
  for (const IThObjectModel* model : FKept) sent.insert(CounterKey(model->GetGlobalCounterName()), model->GetText());
  bool asKept = true;
  for (auto it = sent.cbegin(); it != sent.cend(); ++it) asKept = asKept && FInKeeper.value(it.key()) == it.value();
  if (asKept) return true;
  try {
    // What went out is written back whatever stop was asked for: no stop ends this wait.
    FLock = LockKeeper(L, {});
    const QHash<QString, QString> keeper = ReadKeeper(L, sent.keys());
    TNamedCounterValues values;
    for (const IThObjectModel* model : FKept) {
      const QString key = CounterKey(model->GetGlobalCounterName());
      // Another run went on from the reserved value: the numbers between stay unprinted.
      if (keeper.value(key) != FInKeeper.value(key) || sent.value(key) == FInKeeper.value(key)) continue;
      values.append({model->GetGlobalCounterName(), sent.value(key)});
    }
    const bool written = WriteKeeper(L, values, error);
    FLock.reset();
    if (!written) return false;
    for (const auto& [name, text] : values) FInKeeper.insert(CounterKey(name), text);
    return true;
  } catch (const EMyException& e) {
    FLock.reset();
    if (error) *error = e.Message();
    return false;
  }
}

bool CheckRemoteDirWriteability(QString& remotePath) {
  remotePath.clear();
  if (!QFileInfo::exists(NumberingIniFileName())) return true;
  remotePath = NumberingFolder();
  return IsDirectoryWritable(remotePath);
}
