#pragma once
// Object-by-object updates of a label's values, shared by the document's update runs.

#include <QSet>
#include <QString>
#include <QStringList>

#include "app/language.h"
#include "base/my_exception.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"

// Runs update on model. Without failures an error is thrown on; with it, the error is listed
// there instead, and a reason already listed is not repeated (a chain of links nested too
// deeply fails again at every object that starts it).
template <typename TUpdate>
void UpdateObjectOrNoteFailure(IThObjectModel& model, QStringList* failures, QSet<QString>& reasons, TUpdate update) {
  if (!failures) return update();
  try {
    update();
  } catch (const EMyException& e) {
    if (reasons.contains(e.Message())) return;
    reasons.insert(e.Message());
    *failures << FillPlaceholders(GetLangText("strValueNotUpdated"), {model.GetObjectName(), e.Message()});
  }
}

// Values the label takes in from outside (the current record, stored counters) are data, not
// edits: a label that was not modified before such an update is not modified after it.
class TKeepUnmodified {
 public:
  explicit TKeepUnmodified(TThermalLabel& label) : FLabel(label), FWasModified(label.HasEdits()) {}
  ~TKeepUnmodified() {
    if (FWasModified) return;
    FLabel.FModified = false;
    for (const auto& model : FLabel.ThModels()) model->SetModified(false);
  }
  TKeepUnmodified(const TKeepUnmodified&) = delete;
  TKeepUnmodified& operator=(const TKeepUnmodified&) = delete;

 private:
  TThermalLabel& FLabel;
  const bool FWasModified;
};
