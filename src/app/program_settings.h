#pragma once
// The program settings that label documents, their object models and printer drivers read,
// as a narrow interface. The settings object of the running program (TMyApplication)
// implements it; each label document is given one when it is made and hands it to its models
// and its driver, so two labels in one process can work with different settings (a print run
// without a user interface beside the designer, or tests). Nothing in the core reaches the
// settings object any other way.
//
// NoProgramSettings() answers for a label given none: the built-in defaults, nothing kept.

#include "app/printer_info.h"
#include "app/save_to_log_settings.h"
#include "base/shared_types.h"

#include <QString>
#include <optional>

class TMyIniFile;

// Customer options: object names that mark a counter, and a database column whose values
// are printed with dots.
struct TCustomerOptions {
  QString QVCounter;     // an object whose name holds this text is the QV counter
  QString NumerNadania;  // an object whose name holds this text carries the consignment number
  bool AddDotsDulco = false;
  QString DulcoDotsColumn;  // the column whose values get the dots when AddDotsDulco is on
};

// What a new label starts with in place of the printer it was made for.
struct TNewLabelDefaults {
  TPrinters Printer{};
  int CutNumber = 1;
  TCutting Cutting = cutOff;
};

class IProgramSettings {
 public:
  virtual ~IProgramSettings() = default;

  // The program INI file ([Settings], [PortSettings], ...); null: every default.
  virtual TMyIniFile* ProgramIni() = 0;
  // The defined printers labels bind to; null: each label keeps a list of its own.
  virtual TPrinterInfoList* DefinedPrinters() = 0;
  // The printer and cutter a new label starts with; nothing: the label keeps its own.
  virtual std::optional<TNewLabelDefaults> NewLabelDefaults() const = 0;
  // The printer last chosen for a label, kept for the next start.
  virtual void RememberLastPrinter(TPrinters model) = 0;
  // The system error code of the last failed label save.
  virtual void RememberSaveError(int code) = 0;

  virtual TCustomerOptions CustomerOptions() const = 0;
  // The program-wide print log ([SavingToLog] Active).
  virtual bool PrintLogEnabled() const = 0;
  // The program-wide print log ([SavingToLog]) and archive ([SavingToArchive]) settings;
  // null: none.
  virtual const TSaveToLogSettings* ProgramLogSettings() const { return nullptr; }
  virtual const TSaveToLogSettings* ProgramArchiveSettings() const { return nullptr; }
  // [Settings] FastDatabasePrinting: the DPL driver keeps its graphics between database records.
  virtual bool FastDatabasePrinting() const = 0;
  // [Settings] FlashMemory: graphics a driver uploads are kept in the printer's flash memory.
  virtual bool FlashMemory() const { return false; }

  // The full path of a label's database file found by the folder rules; empty when it is nowhere.
  virtual QString SearchLabelDatabasePath(const QString& storedPath, const QString& labelFileName) = 0;
  // The full path of a label's picture file found by the folder rules; empty when it is
  // nowhere. Default: the stored path when that file exists, else the file of that name in
  // the label's folder.
  virtual QString SearchLabelGraphicsPath(const QString& storedPath, const QString& labelFileName);
  // A time-stamped diagnostic line in the error log (or in fileName), when debugging is on.
  virtual void SaveToErrorLog(const QString& message, const QString& fileName) = 0;
};

// Settings that answer with the built-in defaults and remember nothing: no INI, no shared
// printer list, no customer options, no log. One instance serves every label given none;
// it holds no state, so any thread may use it.
IProgramSettings& NoProgramSettings();
