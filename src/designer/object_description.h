#pragma once
// The one-line description of a label object the object inspector shows: its kind with
// the font or symbology, its value, and what feeds the value (database field, value
// definition, value links, counter, date).

#include <QString>

#include "printers/printer_family.h"
#include "printers/printer_font_names.h"

class TThermalObject;

// One object as the inspector lists it.
struct TObiektOpis {
  TThermalObject* Object = nullptr;
  int Number = 0;  // 1-based place in the print order
  QString Name;
  QString TypeText;
  QString Value;
  QString Information;
  bool Hidden = false;
  bool Ask = false;
};

// What a description depends on beyond the object: the family of the label window's printer
// (printer font names) and whether the window's table is open (database fields).
struct TDescriptionContext {
  TPrinterFamily Family = pfNone;
  bool TableActive = false;
};

// The translated name of a barcode kind; "???" for a value outside the kinds.
QString BarcodeKindName(int kind);
// A value-link source name as the information shows it: enclosed in grave accents when it
// holds a colon or a blank.
QString QuotedSourceName(const QString& name);

// The kind text and the information of an object.
void DescribeKind(TObiektOpis& description, const TDescriptionContext& context);
// Every field of a description from its object.
TObiektOpis DescribeObject(TThermalObject* object, int number, const TDescriptionContext& context);
