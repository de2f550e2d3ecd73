#include "printers/factory_printers.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/drivers/dpl/datamax_printer.h"
#include "printers/drivers/easyplug/easyplug_printer.h"
#include "printers/drivers/epl2/epl2_printer.h"
#include "printers/drivers/system/driver_printer.h"
#include "printers/drivers/astromed/astromed_printer.h"
#include "printers/drivers/sbpl/sato_printer.h"
#include "printers/drivers/tpcl/intermec_printer.h"
#include "printers/drivers/tpcl/tec_printer.h"
#include "printers/drivers/tspl/tsc_printer.h"
#include "printers/drivers/zpl/zebra_printer.h"

void TFactoryPrinters::RegisterDriver(TPrinterFamily family, TPrinterCreator creator) {
  if (family > pfNone && family <= pfZebra) FCreators[family] = std::move(creator);
}

void TFactoryPrinters::UnregisterDriver(TPrinterFamily family) { RegisterDriver(family, {}); }

bool TFactoryPrinters::HasDriver(TPrinterFamily family) const {
  return family > pfNone && family <= pfZebra && bool(FCreators[family]);
}

std::unique_ptr<TThermalPrinter> TFactoryPrinters::Create(TPrinters model, const TPrinterCreateArgs& args) const {
  const TPrinterFamily family = DriverFamilyOf(model);  // refuses the models without a family
  if (!HasDriver(family)) RaiseNoPrinterDriver(model);
  std::unique_ptr<TThermalPrinter> printer = FCreators[family](args);
  if (!printer) RaiseNoPrinterDriver(model);
  printer->SetModel(model);
  return printer;
}

std::unique_ptr<TThermalPrinter> TFactoryPrinters::CreateThermalPrinter(TPrinters model, int comPort, TDPI adpi,
                                                                        int baudRate, int byteSize, int parity,
                                                                        IPrinterLabel* thermalLabel) const {
  TPrinterCreateArgs args;
  args.Shape = TPrinterCreateArgs::SerialArgs;
  args.ComPort = comPort;
  args.DPI = adpi;
  args.BaudRate = baudRate;
  args.ByteSize = byteSize;
  args.Parity = parity;
  args.ThermalLabel = thermalLabel;
  return Create(model, args);
}

std::unique_ptr<TThermalPrinter> TFactoryPrinters::CreateThermalPrinter(TPrinters model, int comPort,
                                                                        IPrinterLabel* thermalLabel) const {
  TPrinterCreateArgs args;
  args.Shape = TPrinterCreateArgs::ComPortOnly;
  args.ComPort = comPort;
  args.ThermalLabel = thermalLabel;
  return Create(model, args);
}

std::unique_ptr<TThermalPrinter> TFactoryPrinters::CreateThermalPrinter(TPrinters model, const QString& portName,
                                                                        IPrinterLabel* thermalLabel) const {
  TPrinterCreateArgs args;
  args.Shape = TPrinterCreateArgs::PortName;
  args.PortNameText = portName;
  args.ThermalLabel = thermalLabel;
  return Create(model, args);
}

std::unique_ptr<TThermalPrinter> TFactoryPrinters::CreateThermalPrinter(TPrinters model, const TThermalPrinter& printer,
                                                                        IPrinterLabel* thermalLabel) const {
  TPrinterCreateArgs args;
  args.Shape = TPrinterCreateArgs::CopyOf;
  args.Printer = &printer;
  args.ThermalLabel = thermalLabel;
  return Create(model, args);
}

TFactoryPrinters& FactoryPrinters() {
  static TFactoryPrinters factory;
  return factory;
}

void RegisterPrinterDrivers() {
  // One line per language driver; the families without one are refused with a clear message.
  FactoryPrinters().RegisterDriverClass<TZebraPrinter>(pfZebra);
  FactoryPrinters().RegisterDriverClass<TCitizenPrinter>(pfCitizen);
  FactoryPrinters().RegisterDriverClass<TDatamaxesPrinters>(pfDatamax);
  FactoryPrinters().RegisterDriverClass<TDriverPrinter>(pfDriver);
  FactoryPrinters().RegisterDriverClass<TTecPrinter>(pfTec);
  FactoryPrinters().RegisterDriverClass<TIntermecsPrinters>(pfIntermec);
  FactoryPrinters().RegisterDriverClass<TTSCPrinter>(pfTSC);
  FactoryPrinters().RegisterDriverClass<TSatosPrinters>(pfSato);
  FactoryPrinters().RegisterDriverClass<TAstromedsPrinters>(pfAstromed);
  FactoryPrinters().RegisterDriverClass<TAveryEltronsPrinters>(pfAveryEltron);
  FactoryPrinters().RegisterDriverClass<TAverysPrinters>(pfAvery);
}
