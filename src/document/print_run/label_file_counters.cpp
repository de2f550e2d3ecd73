#include "document/print_run/label_file_counters.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "document/label_file_io.h"
#include "document/print_run/print_counters.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// A global counter keeps its value in the shared counters file, not in the label's.
bool IsKeptCounter(const IThObjectModel& model) {
  return model.GetIsCounter() && !model.GetLink() && model.GetSaveValue() && !model.GetGlobalCounter();
}

bool HasOwnFile(const TThermalLabel& label) {
  return !label.FNew && !label.FName.isEmpty() && QFileInfo(label.FName).isFile();
}

// The label file as it is on disk now, in a document of its own (no database, no scale).
std::unique_ptr<TThermalLabel> LabelOnDisk(const TThermalLabel& label) {
  const TMyIniFile* ini = label.GetIniFile();
  auto stored = std::make_unique<TThermalLabel>(label.FPrinter, ini ? ini->GetStrings() : QStringList{}, QString(),
                                                &label.Settings());
  // The document's own load already told its warnings.
  stored->SetProcShowErrors([](const QStringList&) {});
  TLoadOptions options;
  options.DontStartWeighing = true;
  options.DontOpenDatabase = true;
  try {
    LoadLabel(*stored, label.FName, options);
  } catch (const EMyException& e) {
    throw EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strLabelCountersUnreadable")), {label.FName, e.Message()}));
  }
  return stored;
}

// The counter of that name the stored file keeps (the file's own setting counts: a run makes
// every counter keep its value while it goes on).
IThObjectModel* KeptInFile(const TThermalLabel& stored, const QString& name) {
  IThObjectModel* kept = stored.GetModel(name);
  return kept && IsKeptCounter(*kept) ? kept : nullptr;
}

TSharedFileLockTexts LabelLockTexts() {
  return {GetLangText(QStringLiteral("strLabelFileLocked")), GetLangText(QStringLiteral("strLabelFileLockNotMade"))};
}

// The label file's lock, unless this process holds it already. A wait before labels go out
// ends with a stop of the print; one that writes back what went out does not.
std::unique_ptr<TSharedFileLock> LockLabelFile(const TThermalLabel& label,
                                               const std::function<bool()>& stopRequested = {}) {
  if (SharedFileLockedHere(label.FName)) return nullptr;
  return LockSharedFile(label.FName, LabelLockTexts(), 120000, stopRequested);
}

}  // namespace

bool KeepsCountersInFile(const TThermalLabel& label) {
  bool kept = false;
  for (const auto& model : label.ThModels()) kept = kept || IsKeptCounter(*model);
  // Asked for every record a script prints: the file is looked at only for a kept counter.
  return kept && HasOwnFile(label);
}

void TakeCountersFromLabelFile(TThermalLabel& label) {
  const std::unique_ptr<TThermalLabel> stored = LabelOnDisk(label);
  for (const auto& model : label.ThModels()) {
    if (!model->GetIsCounter() || model->GetLink() || !model->GetSaveValue() || model->GetGlobalCounter()) continue;
    if (const IThObjectModel* kept = KeptInFile(*stored, model->GetObjectName())) model->SetText(kept->GetText());
  }
  label.UpdateValues(true);
  RememberCountersAsInFile(label);
}

bool WriteCountersIntoLabelFile(TThermalLabel& label, int increment, QString* error) {
  std::unique_ptr<TThermalLabel> stored;
  try {
    stored = LabelOnDisk(label);
  } catch (const EMyException& e) {
    if (error) *error = e.Message();
    return false;
  }
  QList<std::pair<QString, QString>> written;
  for (const auto& model : label.ThModels()) {
    if (!model->GetIsCounter() || model->GetLink() || model->GetGlobalCounter()) continue;
    IThObjectModel* kept = KeptInFile(*stored, model->GetObjectName());
    if (!kept) continue;
    const QString text = increment == 0 ? model->GetText() : AdvancedCounterText(*model, increment);
    kept->SetText(text);
    written.append({model->GetObjectName(), kept->GetText()});
  }
  stored->FName = label.FName;
  stored->FNew = false;
  if (!PerformSaving(*stored, error)) return false;
  label.FCountersFile = label.FName;
  for (const auto& [name, text] : written) label.FCountersAsInFile.insert(name, text);
  return true;
}

void RememberCountersAsInFile(TThermalLabel& label) {
  label.FCountersFile = label.FName;
  label.FCountersAsInFile.clear();
  for (const auto& model : label.ThModels())
    if (IsKeptCounter(*model)) label.FCountersAsInFile.insert(model->GetObjectName(), model->GetText());
}

bool SaveLabelKeepingFileCounters(TThermalLabel& label, QString* error) {
  if (!KeepsCountersInFile(label) || label.FCountersFile != label.FName) return PerformSaving(label, error);
  std::unique_ptr<TSharedFileLock> lock;
  try {
    lock = LockLabelFile(label);
  } catch (const EMyException& e) {
    if (error) *error = e.Message();
    return false;
  }
  std::unique_ptr<TThermalLabel> stored;
  try {
    stored = LabelOnDisk(label);
  } catch (const EMyException&) {
    // A file that is no label any more keeps no counters to go on from.
  }
  bool taken = false;
  for (const auto& model : label.ThModels()) {
    if (!stored || !IsKeptCounter(*model)) continue;
    const auto asInFile = label.FCountersAsInFile.constFind(model->GetObjectName());
    if (asInFile == label.FCountersAsInFile.cend() || *asInFile != model->GetText()) continue;  // the user's
    const IThObjectModel* kept = KeptInFile(*stored, model->GetObjectName());
    if (!kept || kept->GetText() == model->GetText()) continue;
    model->SetText(kept->GetText());
    taken = true;
  }
  if (taken) label.UpdateValues(true);
  return PerformSaving(label, error);
}

std::unique_ptr<TSharedFileLock> LockLabelFileCounters(TThermalLabel& label,
                                                       const std::function<bool()>& stopRequested) {
  if (!HasOwnFile(label) || SharedFileLockedHere(label.FName)) return nullptr;
  auto lock = LockSharedFile(label.FName, LabelLockTexts(), 120000, stopRequested);
  TakeCountersFromLabelFile(label);
  return lock;
}

// ---- a batch ----

TLabelFileCounterBatch::TLabelFileCounterBatch(TThermalLabel& label) : L(label), FActive(KeepsCountersInFile(label)) {
  if (FActive) ++L.FFileCountersReserved;
}

TLabelFileCounterBatch::~TLabelFileCounterBatch() {
  try {
    Settle();
  } catch (...) {
    // The print's own error is the one the caller learns about.
  }
  if (FActive) --L.FFileCountersReserved;
}

void TLabelFileCounterBatch::Reserve(int quantity, const QString& notSaved) {
  if (!FActive) return;
  const std::unique_ptr<TSharedFileLock> lock = LockLabelFile(L, PrintStopRequest(L));
  TakeCountersFromLabelFile(L);
  QString reason;
  if (!WriteCountersIntoLabelFile(L, quantity, &reason))
    throw EMyException(notSaved + u' ' + L.FName + QStringLiteral(": ") + reason);
  FReserved = true;
}

bool TLabelFileCounterBatch::Settle(QString* error) {
  if (!FReserved) return true;
  FReserved = false;
  // What Reserve wrote into the file, and whether the counters stand there now.
  const QHash<QString, QString> reserved = L.FCountersAsInFile;
  bool sentAll = true;
  for (const auto& model : L.ThModels())
    if (IsKeptCounter(*model) && reserved.contains(model->GetObjectName()))
      sentAll = sentAll && reserved.value(model->GetObjectName()) == model->GetText();
  if (sentAll) return true;
  try {
    const std::unique_ptr<TSharedFileLock> lock = LockLabelFile(L);
    const std::unique_ptr<TThermalLabel> stored = LabelOnDisk(L);
    bool fileAsReserved = true;
    for (auto it = reserved.begin(); it != reserved.end(); ++it) {
      const IThObjectModel* kept = KeptInFile(*stored, it.key());
      fileAsReserved = fileAsReserved && kept && kept->GetText() == it.value();
    }
    if (fileAsReserved) return WriteCountersIntoLabelFile(L, 0, error);
    // Another print went on from the reserved numbers: this document goes on from the file.
    TakeCountersFromLabelFile(L);
    return true;
  } catch (const EMyException& e) {
    if (error) *error = e.Message();
    return false;
  }
}
