#pragma once
// Program settings for tests: every answer is a member the test sets, and what the label
// hands back (last printer, save error, log lines) is kept for the test to read.

#include "app/program_settings.h"

#include <QStringList>

class TFakeProgramSettings : public IProgramSettings {
 public:
  TMyIniFile* ProgramIni() override { return Ini; }
  TPrinterInfoList* DefinedPrinters() override { return &Printers; }
  std::optional<TNewLabelDefaults> NewLabelDefaults() const override { return Start; }
  void RememberLastPrinter(TPrinters model) override { LastPrinter = model; }
  void RememberSaveError(int code) override { SaveError = code; }
  TCustomerOptions CustomerOptions() const override { return Options; }
  bool PrintLogEnabled() const override { return PrintLog; }
  bool FastDatabasePrinting() const override { return FastDatabase; }
  bool FlashMemory() const override { return Flash; }
  const TSaveToLogSettings* ProgramLogSettings() const override { return &LogSettings; }
  const TSaveToLogSettings* ProgramArchiveSettings() const override { return &ArchiveSettings; }
  QString SearchLabelDatabasePath(const QString& storedPath, const QString&) override { return storedPath; }
  void SaveToErrorLog(const QString& message, const QString&) override { Log << message; }

  TMyIniFile* Ini = nullptr;
  TPrinterInfoList Printers;
  std::optional<TNewLabelDefaults> Start;
  TCustomerOptions Options;
  bool PrintLog = false;
  bool FastDatabase = false;
  bool Flash = false;
  TSaveToLogSettings LogSettings;
  TSaveToLogSettings ArchiveSettings;

  std::optional<TPrinters> LastPrinter;
  int SaveError = 0;
  QStringList Log;
};
