#pragma once
// Which driver family (printer language) drives a printer model.
//
// The printer factory constructs the driver class of the family; the families are tested
// in a fixed order and the first whose model set holds the model wins.

#include "printers/printer_models.h"

enum TPrinterFamily : int {
  pfNone,         // no driver: the model belongs to no tested set
  pfAstromed,     // Astro-Med language
  pfAveryEltron,  // EPL2
  pfAvery,        // Easy Plug
  pfCitizen,      // DPL, Citizen family
  pfDatamax,      // DPL, Datamax family
  pfDriver,       // drawn through a system printer driver
  pfIntermec,     // Intermec language
  pfSato,         // SBPL
  pfTec,          // TPCL
  pfTSC,          // TSPL/TSPL2
  pfZebra         // ZPL II: Zebra, Citizen "Z", Epson, Printronix, Honeywell and Godex models
};

// The family of a model, first match of: AstromedModels, AveryEltronModels, AveryModels,
// CitizenModels, DatamaxModels, DriverModels, IntermecModels, SatoModels, TecModels,
// TSCModels, then GodexModels + HoneywellModels + PrintronixModels + ZebraModels +
// EpsonModels. pfNone for the six models no family takes and for values outside 0..206.
TPrinterFamily PrinterFamilyOf(int model);

// The family the factory builds a driver of. A model without one is refused with
// EMyException ("strPrinterModelHasNoDriver" naming the model), so no caller is ever
// handed a missing driver to use later.
TPrinterFamily DriverFamilyOf(int model);

// Refuses a model without a driver: EMyException with "strPrinterModelHasNoDriver" naming the
// model (its number where it has no name). Every print path says it with these words.
[[noreturn]] void RaiseNoPrinterDriver(int model);
