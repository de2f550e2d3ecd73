#include "printers/print_name.h"

QString PrintNameOf(TPrinters model, const QString& labelBaseName) {
  // ZebraModels is read at the call: start-up widens it with the other ZPL II speakers.
  const TPrinterSet shortNames = ZebraModels + TSCModels + AveryModels + AveryEltronModels + CitizenShortNameModels;
  if (shortNames.Contains(model)) return labelBaseName.left(4);
  if (CitizenModels.Contains(model)) return labelBaseName.left(12);
  return labelBaseName;
}
