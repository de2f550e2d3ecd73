#include "printers/print_name.h"

QString PrintNameOf(TPrinters model, const QString& labelBaseName) {
  const TPrinterSet shortNames = ZebraModels + TSCModels + AveryModels + AveryEltronModels + CitizenShortNameModels;
  if (shortNames.Contains(model)) return labelBaseName.left(4);
  if (CitizenModels.Contains(model)) return labelBaseName.left(12);
  return labelBaseName;
}
