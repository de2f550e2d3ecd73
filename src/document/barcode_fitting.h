#pragma once
// Every barcode of a label fitted to whole modules of its symbol (model/barcode_fit.h). The
// loader runs it once the label's values are in, and the print run before anything is sent,
// so a label prints with the same module sizes, PDF417 row heights and object sizes whether
// a designer window shows it or not.

class TThermalLabel;

void FitBarcodesToBounds(TThermalLabel& label);
