#pragma once
// What the printer-font texts ask of their label's printer driver beyond IModelPrinter:
// the printer family (it decides how a text is measured and drawn) and the character cell
// of the resident fonts. The printer base class implements it next to IModelPrinter; a
// printer that does not is treated as neither ZPL II nor an older TSC model, with empty
// font cells.

#include "model/printer_fonts.h"

class IModelPrinterFonts {
 public:
  virtual ~IModelPrinterFonts() = default;

  // The printer speaks ZPL II (the Zebra family with the models that start-up adds to it).
  virtual bool IsZebraFamily() const = 0;
  // One of the two older TSC models, whose files number the resident fonts one lower.
  virtual bool IsOlderTSCModel() const = 0;
  // The character cell of a resident font in dots.
  virtual int GetPrinterFontDefaultWidth(TPrinterFonts font) const = 0;
  virtual int GetPrinterFontDefaultHeight(TPrinterFonts font) const = 0;
};
