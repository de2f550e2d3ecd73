/*
 * Passes two settings from a label to its printer object, both depending on the label's own
 * printer model.
 */
#include "document/print_run/job_name.h"

#include "document/thermal_label.h"
#include "printers/print_name.h"
#include "printers/thermal_printer.h"

void SetJobPrintName(const TThermalLabel& label, TThermalPrinter& printer) {
  printer.JobOptions().PrintName = PrintNameOf(label.FPrinter, label.Name());
}

void SetJobMemoryModules(const TThermalLabel& label, TThermalPrinter& printer, bool toFlash) {
  // For a model in none of these lists the printer's memory modules stay untouched.
  if (TSCModels.Contains(label.FPrinter) || CitizenModels.Contains(label.FPrinter) ||
      ZebraModels.Contains(label.FPrinter))
    printer.SetDefaultMemoryModules(label.FNative, toFlash);
}
