#pragma once
// The printer factory: turns a printer model into a driver object of its family.
//
// The family of a model comes from the model sets (printers/printer_family.h); each family
// has a creator that the family's driver registers with RegisterDriver (one line per driver
// in RegisterPrinterDrivers). A model whose family has no registered driver, and each of
// the six models no family takes, is refused with EMyException ("strPrinterModelHasNoDriver"
// naming the model): no caller is ever handed a missing driver. After construction the
// factory sets the exact model with the driver's SetModel.

#include "base/shared_types.h"
#include "printers/printer_family.h"
#include "printers/thermal_printer.h"

#include <QString>
#include <functional>
#include <memory>

class IPrinterLabel;

// The arguments of one of the four constructor shapes.
struct TPrinterCreateArgs {
  enum TShape { SerialArgs, ComPortOnly, PortName, CopyOf };
  TShape Shape = ComPortOnly;
  int ComPort = 0;
  TDPI DPI = dpi200;
  int BaudRate = 38400;
  int ByteSize = 8;
  int Parity = 0;
  QString PortNameText;
  const TThermalPrinter* Printer = nullptr;  // CopyOf
  IPrinterLabel* ThermalLabel = nullptr;
};

using TPrinterCreator = std::function<std::unique_ptr<TThermalPrinter>(const TPrinterCreateArgs&)>;

class TFactoryPrinters {
 public:
  // Replaces the creator of a family.
  void RegisterDriver(TPrinterFamily family, TPrinterCreator creator);
  void UnregisterDriver(TPrinterFamily family);
  bool HasDriver(TPrinterFamily family) const;

  // A driver class with the four constructors of the printer base.
  template <typename TDriver>
  void RegisterDriverClass(TPrinterFamily family) {
    RegisterDriver(family, [](const TPrinterCreateArgs& a) -> std::unique_ptr<TThermalPrinter> {
      switch (a.Shape) {
        case TPrinterCreateArgs::SerialArgs:
          return std::make_unique<TDriver>(a.ComPort, a.DPI, a.BaudRate, a.ByteSize, a.Parity, a.ThermalLabel);
        case TPrinterCreateArgs::ComPortOnly:
          return std::make_unique<TDriver>(a.ComPort, a.ThermalLabel);
        case TPrinterCreateArgs::PortName:
          return std::make_unique<TDriver>(a.PortNameText, a.ThermalLabel);
        case TPrinterCreateArgs::CopyOf:
          return std::make_unique<TDriver>(*a.Printer, a.ThermalLabel);
      }
      return nullptr;
    });
  }

  // The four shapes; each returns a new driver owned by the caller, or raises.
  std::unique_ptr<TThermalPrinter> CreateThermalPrinter(TPrinters model, int comPort, TDPI adpi, int baudRate,
                                                        int byteSize, int parity, IPrinterLabel* thermalLabel) const;
  std::unique_ptr<TThermalPrinter> CreateThermalPrinter(TPrinters model, int comPort,
                                                        IPrinterLabel* thermalLabel) const;
  std::unique_ptr<TThermalPrinter> CreateThermalPrinter(TPrinters model, const QString& portName,
                                                        IPrinterLabel* thermalLabel) const;
  std::unique_ptr<TThermalPrinter> CreateThermalPrinter(TPrinters model, const TThermalPrinter& printer,
                                                        IPrinterLabel* thermalLabel) const;

  std::unique_ptr<TThermalPrinter> Create(TPrinters model, const TPrinterCreateArgs& args) const;

 private:
  TPrinterCreator FCreators[pfZebra + 1];
};

// The program's one factory. User-interface thread.
TFactoryPrinters& FactoryPrinters();

// Registers every driver class that exists with FactoryPrinters(). Start-up calls it once,
// with the other module registrations; a second call changes nothing.
void RegisterPrinterDrivers();
