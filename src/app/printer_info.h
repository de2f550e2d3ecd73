#pragma once
// One printer the user has defined, as stored in an INI section "PrinterOptions_NNN".
//
// The settings object owns the list of defined printers, while the printer subsystem sits
// above this module; so the record lives here and holds the model as the opaque TPrinters
// ordinal (the printer subsystem defines the enumeration and validates nothing more).
//
// A printer whose name begins with "~" and whose IsChanged is true is a temporary printer a
// label made for a model and port that no defined printer has: used for the run, never
// stored.

#include "base/shared_types.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TMyIniFile;

// pmCLP521, the model of a section without a Model key.
inline constexpr TPrinters DefaultPrinterInfoModel = static_cast<TPrinters>(32);

// The TPCL models (pmTecBSX4T, pmTecBSX5T, pmTecBEX4T1, pmTecBEX4T2): a section without a
// PrintMode key reads thermal transfer for them. The printer subsystem checks at compile
// time that these are exactly its TecModels.
inline constexpr std::array<int, 4> TecModelOrdinals{39, 40, 68, 69};
bool IsTecModelOrdinal(int model);

class TPrinterInfo;
using TPrinterInfoList = std::vector<std::unique_ptr<TPrinterInfo>>;

class TPrinterInfo {
 public:
  // The 40 properties, in their declared order.
  QString PrinterName;
  TPrinters Model = static_cast<TPrinters>(0);  // pmCitizen200
  int TearOffOffsetValue = 0;                   // tenths of a millimetre, as every offset
  bool TearOffOffsetDontSend = false;
  int CutterOffsetValue = 0;
  bool CutterOffsetDontSend = false;
  int PeelerOffsetValue = 0;
  bool PeelerOffsetDontSend = false;
  int ApplicatorOffsetValue = 0;
  bool ApplicatorOffsetDontSend = false;
  int PrintOutOffsetValue = 0;  // distance of the print head from the label sensor
  bool PrintOutOffsetDontSend = false;
  TAddOns CurrentAddOnOffset = addTear;
  bool FlashMemoryCard = false;
  bool RTC = false;
  bool BarcodeVerifier = false;
  QString PortName;
  std::uint32_t PortBaudRate = 9600;
  std::uint8_t PortByteSize = 8;
  std::uint8_t PortParity = 0;  // 0 none, 1 odd, 2 even
  QString PrinterDriver;        // system printer of the driver-drawn models
  double PrinterDPI = 203.0;
  bool UseAS400 = false;  // DPL with "^" and "~" in place of SOH and STX
  TSensorType SensorType = stDefault;
  bool IsGlobal = false;  // the one printer for all labels when that setting is on
  bool DoubleHeat = false;
  TPrintMode PrintMode = pmSetInPrinter;
  bool RibbonSaver = false;
  // In the settings object's list: a temporary printer, never stored. In the options
  // dialog's working copies: edits not yet applied.
  bool IsChanged = false;
  bool AddedNewPrnDescr = false;  // dialog: just added, its name follows the chosen model
  int MainIndexNum = -1;          // dialog: index in the settings object's list, -1 for new
  bool IsDeleted = false;         // dialog: marked for deletion
  QString SendBeforePrint;
  QString SendBeforeLabel;
  QString SendAfterLabel;
  QString SendAfterPrint;
  // The operator's extra offsets; never stored, never copied by Assign.
  int OpePrintOutOffset = 0;
  bool OpeDontSendPrintOutOffset = false;
  int OpeColumnOffset = 0;
  bool OpeDontSendColumnOffset = false;

  // Every property except the four operator ones.
  void Assign(const TPrinterInfo& source);

  // Writes the 32 stored keys into the section (which is not erased first).
  void SaveToINI(TMyIniFile& iniFile, const QString& sectionName) const;
  // Reads the stored keys of one section; a missing key gives its default, a model or
  // enumeration outside its range the default with the INI object's warning; a model the
  // catalogue replaced reads as its replacement at the replacement's resolution
  // (ReplacedPrinterModels). Properties that are not stored keep their values. Never fails.
  void ReadFromINI(const TMyIniFile& iniFile, const QString& sectionName);

  // Lookups in a list of printers; names compare exactly. nullptr when none matches.
  static TPrinterInfo* SearchForPrinter(const TPrinterInfoList& list, TPrinters model, const QString& portName);
  // Also the resolution (both rounded to whole dots per inch, halves to even) and print mode.
  static TPrinterInfo* SearchForPrinter(const TPrinterInfoList& list, TPrinters model, const QString& portName,
                                        double dpi, TPrintMode printMode);
  static TPrinterInfo* SearchForPrinter(const TPrinterInfoList& list, const QString& printerName);
  // oldName when no printer has it, else the first free one of base_N+1, base_N+2 ...
  // where "base_N" is oldName's own numbered form (Printer_3 gives Printer_4).
  static QString GenerateNewPrnName(const TPrinterInfoList& list, const QString& oldName);
  // Marks the first printer whose name contains "~" as deleted.
  static void DeleteLastPrinter(TPrinterInfoList& list);
};

// The printer's name as the user gave it: without the leading "~" that marks a temporary
// printer (see above). What the user is shown and what a label file names.
QString PrinterNameAsGiven(const QString& name);

// "PrinterOptions_" and the number as three digits.
QString PrinterOptionsSection(int number);

// The highest section number; the list holds at most this many stored printers.
inline constexpr int MaxDefinedPrinters = 99;

// Rewrites the whole list: erases PrinterOptions_001..099, then writes the printers in list
// order to consecutive sections from 001, skipping temporary ones (IsChanged). A leading "~"
// is removed from the printer's own name before it is written.
void SaveDefinedPrintersToINI(TPrinterInfoList& list, TMyIniFile& iniFile);

// Reads the sections that exist among 001..099, in ascending order (gaps allowed); only the
// first printer read with IsGlobal keeps it; the operator properties start at 0 and false.
TPrinterInfoList ReadDefinedPrintersFromINI(const TMyIniFile& iniFile);
