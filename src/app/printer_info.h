#pragma once
// One printer the user has defined, as stored in an INI section "PrinterOptions_NNN".
//
// The settings object owns the list of defined printers, while the printer subsystem sits
// above this module; so the record lives here with the plain data the settings object
// needs, and the printer subsystem adds the rest (offsets, port settings, command texts).

#include "app/shared_types.h"

#include <QString>

class TMyIniFile;

// pmCLP521, the model of a section without a Model key (ordinal until the printer
// enumeration exists; it stands just before pmCLP621 = 33).
inline constexpr TPrinters DefaultPrinterInfoModel = static_cast<TPrinters>(32);

class TPrinterInfo {
 public:
  QString PrinterName;
  TPrinters Model = static_cast<TPrinters>(0);  // pmCitizen200
  QString PortName;
  bool IsGlobal = false;
  // A temporary printer a label made for a model and port no defined printer has; never stored.
  bool IsChanged = false;

  // The operator's extra offsets (tenths of a millimetre); never stored.
  int OpePrintOutOffset = 0;
  bool OpeDontSendPrintOutOffset = false;
  int OpeColumnOffset = 0;
  bool OpeDontSendColumnOffset = false;

  // Reads the stored keys of one section; a missing key gives its default. Never fails.
  void ReadFromINI(const TMyIniFile& iniFile, const QString& sectionName);
};

// "PrinterOptions_" and the number as three digits.
QString PrinterOptionsSection(int number);
