#pragma once
// What every print of a label file tells its printer before the job starts, whichever command
// prints it: the name the job's graphics and stored formats go under, and the printer memory
// they go to.

class TThermalLabel;
class TThermalPrinter;

// The job's print name: the label file's base name as the printer's memory can hold it.
void SetJobPrintName(const TThermalLabel& label, TThermalPrinter& printer);

// The memory modules of the printers that have a choice (the DPL speakers among the models that
// can store a label): from the label's native-fonts choice and whether the job goes to flash.
void SetJobMemoryModules(const TThermalLabel& label, TThermalPrinter& printer, bool toFlash);
