#pragma once
// The resident fonts of each printer family under the names the dialogs and the object
// inspector show, each with the font number the drivers read. One table serves the text
// dialog, the date/time dialog and the inspector, so a name always stands for the font
// that is printed, and a dialog stores the number its item names (never the item's place
// in a list that may lack some fonts on some models).

#include <QList>
#include <QString>

#include "model/printer_fonts.h"
#include "printers/printer_family.h"

struct TPrinterFontItem {
  TPrinterFonts Font;
  QString Name;
  bool operator==(const TPrinterFontItem&) const = default;
};

// The fonts a printer-font text offers on a model, in list order.
QList<TPrinterFontItem> TextFontItems(int model);
// The fonts a date/time text offers on a model, in list order: the ZPL II fonts on ZPL II
// printers, else "System 1" ... "System 5", with "System 0", "System 6" and the two
// "CG Triumvirate" fonts on Citizen printers and "True Type" on those that hold it.
QList<TPrinterFontItem> DateTimeFontItems(int model);
// The position of a font in a list; -1 when the list does not hold it.
int FontItemIndex(const QList<TPrinterFontItem>& items, TPrinterFonts font);
// The name of a font number on a family's printers; empty when the family has no such font.
QString PrinterFontName(TPrinterFamily family, int fontNumber);
