#include "document/print_run/label_file_counters.h"

#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "document/label_file_io.h"
#include "document/print_run/print_counters.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"

#include <QStringList>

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
    if (const IThObjectModel* kept = stored.GetModel(model->GetObjectName()); kept && kept->GetIsCounter())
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
