#include "printers/printer_models.h"

#include "app/printer_info.h"

#include <string_view>

namespace {
constexpr std::array<std::string_view, PrinterModelCount> kModelNames{
#define VL_PRINTER(name) #name,
#include "printers/printer_models.def"
#undef VL_PRINTER
};

QLatin1String ModelName(int model) {
  return QLatin1String(kModelNames[model].data(), qsizetype(kModelNames[model].size()));
}
}  // namespace

QString PrinterModelName(int model) {
  if (model < 0 || model >= PrinterModelCount) return {};
  return ModelName(model);
}

std::optional<TPrinters> PrinterModelFromName(QStringView name) {
  // Case folding keeps the length, so only names of the same length are compared (the
  // printer-model catalogue looks up every model at start-up).
  for (int model = 0; model < PrinterModelCount; ++model)
    if (ModelName(model).size() == name.size() && name.compare(ModelName(model), Qt::CaseInsensitive) == 0)
      return static_cast<TPrinters>(model);
  return std::nullopt;
}

// The defined-printer record below this module names the TPCL models by ordinal.
static_assert(TecModels.Count() == static_cast<int>(TecModelOrdinals.size()));
static_assert(TecModels.Contains(TecModelOrdinals[0]) && TecModels.Contains(TecModelOrdinals[1]) &&
              TecModels.Contains(TecModelOrdinals[2]) && TecModels.Contains(TecModelOrdinals[3]));
static_assert(DefaultPrinterInfoModel == pmCLP521);
