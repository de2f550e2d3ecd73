#include "document/print_run/label_file_counters.h"

#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "document/label_file_io.h"
#include "document/print_run/print_counters.h"
#include "document/print_run/shared_file_lock.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QSysInfo>

namespace {
// The lock file beside the label names this very process: a print of it is under way here.
bool LabelFileLockHeldHere(const QString& labelFile) {
  QLockFile existing(labelFile + QStringLiteral(".lock"));
  qint64 pid = 0;
  QString host, application;
  return existing.getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid() &&
         host == QSysInfo::machineHostName();
}
}  // namespace

void TakeCountersFromLabelFile(TThermalLabel& label) {
  const TMyIniFile* ini = label.GetIniFile();
  TThermalLabel stored(label.FPrinter, ini ? ini->GetStrings() : QStringList{}, QString(), &label.Settings());
  // The document's own load already told its warnings.
  stored.SetProcShowErrors([](const QStringList&) {});
  TLoadOptions options;
  options.DontStartWeighing = true;
  options.DontOpenDatabase = true;
  try {
    LoadLabel(stored, label.FName, options);
  } catch (const EMyException& e) {
    throw EMyException(QStringLiteral("the counters of the label %1 cannot be read: %2").arg(label.FName, e.Message()));
  }
  for (const auto& model : label.ThModels()) {
    if (!model->GetIsCounter() || model->GetLink() || !model->GetSaveValue()) continue;
    // The file's own setting counts: a run may keep every counter's value for its duration.
    if (const IThObjectModel* kept = stored.GetModel(model->GetObjectName());
        kept && kept->GetIsCounter() && kept->GetSaveValue() && !kept->GetLink())
      model->SetText(kept->GetText());
  }
  label.UpdateValues(true);
}

bool SaveLabelCountersAhead(TThermalLabel& label, int increment, QString* error) {
  TmpUpdateCounters(label, increment);
  bool saved = false;
  try {
    saved = PerformSaving(label, error);
  } catch (...) {
    TmpUpdateCounters(label, -increment);
    throw;
  }
  TmpUpdateCounters(label, -increment);
  return saved;
}

std::unique_ptr<QLockFile> LockLabelFileCounters(TThermalLabel& label) {
  if (label.FNew || label.FName.isEmpty() || !QFileInfo(label.FName).isFile()) return nullptr;
  if (LabelFileLockHeldHere(label.FName)) return nullptr;
  auto lock = LockSharedFile(label.FName, {QStringLiteral("the label file is in use by another print for too long:"),
                                           QStringLiteral("no lock file can be made beside the label file:")});
  TakeCountersFromLabelFile(label);
  return lock;
}
