#pragma once
// The printer-model catalogue: one entry per printer model the program offers (display name,
// producer, heat steps, resolutions with their print speeds, languages, and for replaced
// models the model that replaces them).
//
// Built once at start-up from the built-in document ":/printers/printermodels.xml" into the
// shared list PrinterModelList() (app/global_tables.h): the list's strings are the entries'
// names, its objects the entries, in document order.

#include "base/shared_types.h"
#include "printers/printer_models.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TVloStringList;

// One resolution option of a model.
struct TPrnDPIandSpeedList {
  double DPIValue = 0.0;  // dots per inch
  std::vector<TPrintSpeed> PrintSpeeds;
};

struct TThPrinterInfo {
  TPrinters Model = pmCitizen200;
  QString Name;
  double DPI = 0.0;   // the first option's resolution; 0 when the model has none
  int TempRange = 0;  // heat 1..TempRange
  // Not filled by the catalogue.
  int PrintOffset = 0;
  int CutterOffset = 0;
  int PeelerOffset = 0;
  int TearingOffset = 0;
  int MaxLabelLength = 0;
  int MinLabelLength = 0;
  QString Producer;
  std::vector<TPrintLanguage> PrnLanguages;
  std::vector<TPrnDPIandSpeedList> DPIandSpeedsList;
  // A replaced model: labels naming it move to MapToModel at MapToDPI when bound to a
  // printer; such entries are left out of the model lists shown to the user.
  bool MapToNewPrinter = false;
  TPrinters MapToModel = pmCitizen200;
  double MapToDPI = 0.0;
  TPrintLanguage MapToLanguage = plDPL;
};

// Fills the list from the built-in catalogue (appends; the list is not cleared).
void LoadPrinterModels(TVloStringList& list);
// The same from a catalogue document. A root other than printermodels, or a version below
// 2.99, adds nothing; a printer element whose model names no TPrinters value is skipped.
void LoadPrinterModels(TVloStringList& list, const QByteArray& xml);

// The start-up hook of the printer tables: hands the catalogue loader to the shared tables
// (RegisterPrinterModelLoader), which loads the catalogue when the tables fill. Call once,
// before InitGlobalTables.
void RegisterPrinterTables();

// The first entry of the model; the first entry of the catalogue when the model has none;
// nullptr when the catalogue is empty.
TThPrinterInfo* GetPrinterModelInfo(const TVloStringList& list, int model);
TThPrinterInfo* GetPrinterModelInfo(int model);  // in PrinterModelList()
// The model as the user knows it: its catalogue name ("Citizen CLP-621"); the enumeration
// name for a model the catalogue lacks, the number for one outside the table.
QString PrinterModelShownName(int model);
QString PrinterModelShownName(const TVloStringList& list, int model);

// The first resolution option whose value rounds (halves to even) to the same whole number
// as dpi; -1 when none does.
int FindModelDPIIndex(const TThPrinterInfo& info, double dpi);

// "DPL", "EPL2", "EPL", "ZPL", "XML", "IPL", "TSPL", "TEC", "SATO", "EASYPLUG", "ASTROMED",
// "CPCL", "DRIVER" in any case; plDPL for any other text.
TPrintLanguage PrintLanguageFromText(const QString& text);

// The print speed whose millimetres per second (as PrintSpeedMMPerSec gives them) equal
// mmPerSec; else the first, in declared order, whose speed lies strictly within 5 of it;
// spd0in when none does.
TPrintSpeed PrintSpeedFromMMPerSec(double mmPerSec);
// A speed's millimetres per second as the speed list shows it (1.5 in/s counts as 37.6).
double PrintSpeedMMPerSec(TPrintSpeed speed);
