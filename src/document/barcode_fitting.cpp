#include "document/barcode_fitting.h"

#include "document/thermal_label.h"
#include "model/barcode_fit.h"

void FitBarcodesToBounds(TThermalLabel& label) {
  for (const auto& model : label.ThModels()) FitBarcodeToBounds(*model);
}
