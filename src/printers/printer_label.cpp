#include "printers/printer_label.h"

#include "model/th_object_model_intf.h"

bool IPrinterLabel::SameOnEveryLabel(const IThObjectModel& model) const {
  if (!model.GetField().isEmpty() || model.GetLink() || model.GetAsk()) return false;
  for (int i = 0; i < ObjectCount(); ++i)
    if (const IThObjectModel* other = GetModelAt(i); other && other->GetParser()) return false;
  return true;
}
