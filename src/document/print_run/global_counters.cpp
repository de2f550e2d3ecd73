#include "document/print_run/global_counters.h"

#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "document/print_run/shared_file_lock.h"
#include "document/thermal_label.h"
#include "model/numbering_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <utility>
#include <vector>

namespace {
const QString FileName = QStringLiteral("GlobalCounters.val");
const QString IniSection = QStringLiteral("GlobalCounters");

QString CountersFile() { return NumberingFolder() + FileName; }
}  // namespace

bool HasSavedGlobalCounter(const TThermalLabel& label) {
  for (const auto& model : label.ThModels())
    if (model->GetGlobalCounter() && model->GetSaveValue()) return true;
  return false;
}

std::unique_ptr<TSharedFileLock> LockGlobalCounters(TThermalLabel& label, int waitMs) {
  const TSharedFileLockTexts texts{GetLangText("strGlobalCountersLocked"), GetLangText("strGlobalCountersNotSaved")};
  if (QFileInfo::exists(NumberingIniFileName())) return LockSharedFile(CountersFile(), texts, waitMs);
  TMyIniFile* ini = label.GetIniFile();
  if (!ini || ini->FileName().isEmpty()) return nullptr;
  auto lock = LockSharedFile(ini->FileName(), texts, waitMs);
  ini->ReloadSection(IniSection);
  return lock;
}

bool SaveGlobalCounters(TThermalLabel& label, QString* error) {
  const auto fail = [&](const QString& file, const QString& reason) {
    if (error) *error = GetLangText("strGlobalCountersNotSaved") + u' ' + file + QStringLiteral(" (") + reason + u')';
    return false;
  };
  // Nothing to write: the files are not looked at (every label of a run passes here twice).
  if (!HasSavedGlobalCounter(label)) return true;
  if (!QFileInfo::exists(NumberingIniFileName())) {
    TMyIniFile* ini = label.GetIniFile();
    bool written = false;
    for (const auto& model : label.ThModels()) {
      if (!model->GetGlobalCounter() || !model->GetSaveValue() || !ini) continue;
      ini->WriteString(IniSection, model->GetGlobalCounterName(), model->GetText());
      written = true;
    }
    // A program INI is written at once; an INI kept only in memory has no file to write.
    if (written && !ini->FileName().isEmpty()) {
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
  const QString fileName = remote + FileName;

  QStringList lines;
  QFile in(fileName);
  if (in.exists()) {
    // The other counters of the file are written back with it: a file that cannot be read
    // is left alone rather than replaced by this label's counters only.
    if (!in.open(QIODevice::ReadOnly)) return fail(fileName, in.errorString());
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
  // The old file is replaced only when the whole new one reached the disk. The buffer is
  // flushed by hand: commit() does not see a write that fails while it flushes (a full disk)
  // and would put a cut-off file in place of the old one.
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) return fail(fileName, out.errorString());
  QByteArray bytes;
  for (const QString& line : lines) bytes += ToAnsi(line) + "\r\n";
  if (out.write(bytes) != bytes.size() || !out.flush()) {
    const QString reason = out.errorString();
    out.cancelWriting();
    return fail(fileName, reason);
  }
  if (!out.commit()) return fail(fileName, out.errorString());
  return true;
}

void SaveGlobalCountersAhead(TThermalLabel& label, int increment) {
  // Only the global counters move, and they get their own text back afterwards (moving
  // back by steps would not undo a counter that wrapped).
  std::vector<std::pair<IThObjectModel*, QString>> kept;
  for (const auto& model : label.ThModels()) {
    if (!model->GetGlobalCounter() || !model->GetSaveValue()) continue;
    kept.emplace_back(model.get(), model->GetText());
    model->SetText(IncrementTextNumber(model->GetTextWithoutChecksum(), std::int64_t(increment) * model->GetStep(),
                                       model->GetHexCounter(), model->GetFullASCIICounter()));
  }
  if (kept.empty()) return;
  QString error;
  const bool saved = SaveGlobalCounters(label, &error);
  for (const auto& [model, text] : kept) model->SetText(text);
  if (!saved) throw EMyException(error);
}

bool CheckRemoteDirWriteability(QString& remotePath) {
  remotePath.clear();
  if (!QFileInfo::exists(NumberingIniFileName())) return true;
  remotePath = NumberingFolder();
  return IsDirectoryWritable(remotePath);
}
