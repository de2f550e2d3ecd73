#include "printers/printer_models.h"

#include "app/printer_info.h"

namespace {
constexpr std::array<const char*, PrinterModelCount> kModelNames{
#define VL_PRINTER(name) #name,
#include "printers/printer_models.def"
#undef VL_PRINTER
};
}  // namespace

TPrinterSet ZebraModels = ZebraModelsAsShipped;

void WidenZebraModels() { ZebraModels += PrintronixModels + HoneywellModels + GodexModels; }

QString PrinterModelName(int model) {
  if (model < 0 || model >= PrinterModelCount) return {};
  return QString::fromLatin1(kModelNames[model]);
}

std::optional<TPrinters> PrinterModelFromName(QStringView name) {
  for (int model = 0; model < PrinterModelCount; ++model)
    if (name.compare(QLatin1String(kModelNames[model]), Qt::CaseInsensitive) == 0) return static_cast<TPrinters>(model);
  return std::nullopt;
}

// The defined-printer record below this module names the TPCL models by ordinal.
static_assert(TecModels.Count() == static_cast<int>(TecModelOrdinals.size()));
static_assert(TecModels.Contains(TecModelOrdinals[0]) && TecModels.Contains(TecModelOrdinals[1]) &&
              TecModels.Contains(TecModelOrdinals[2]) && TecModels.Contains(TecModelOrdinals[3]));
static_assert(DefaultPrinterInfoModel == pmCLP521);
