#include "printers/printer_family.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "printers/th_printer_info.h"

TPrinterFamily PrinterFamilyOf(int model) {
  struct TFamilyTest {
    const TPrinterSet& Models;
    TPrinterFamily Family;
  };
  // Order matters only in principle (no model is in two tested sets); it is the factory's.
  const TFamilyTest tests[] = {
      {AstromedModels, pfAstromed}, {AveryEltronModels, pfAveryEltron},
      {AveryModels, pfAvery},       {CitizenModels, pfCitizen},
      {DatamaxModels, pfDatamax},   {DriverModels, pfDriver},
      {IntermecModels, pfIntermec}, {SatoModels, pfSato},
      {TecModels, pfTec},           {TSCModels, pfTSC},
  };
  for (const TFamilyTest& test : tests)
    if (test.Models.Contains(model)) return test.Family;
  if ((GodexModels + HoneywellModels + PrintronixModels + ZebraModels + EpsonModels).Contains(model)) return pfZebra;
  return pfNone;
}

TPrinterFamily DriverFamilyOf(int model) {
  const TPrinterFamily family = PrinterFamilyOf(model);
  if (family != pfNone) return family;
  RaiseNoPrinterDriver(model);
}

void RaiseNoPrinterDriver(int model) {
  throw EMyException(
      FillPlaceholders(GetLangText(QStringLiteral("strPrinterModelHasNoDriver")), {PrinterModelShownName(model)}));
}
