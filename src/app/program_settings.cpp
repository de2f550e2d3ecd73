#include "app/program_settings.h"

#include "platform/folders.h"

#include <QFileInfo>

namespace {

class TNoProgramSettings final : public IProgramSettings {
 public:
  TMyIniFile* ProgramIni() override { return nullptr; }
  TPrinterInfoList* DefinedPrinters() override { return nullptr; }
  std::optional<TNewLabelDefaults> NewLabelDefaults() const override { return std::nullopt; }
  void RememberLastPrinter(TPrinters) override {}
  void RememberSaveError(int) override {}
  TCustomerOptions CustomerOptions() const override { return {}; }
  bool PrintLogEnabled() const override { return false; }
  bool FastDatabasePrinting() const override { return false; }
  QString SearchLabelDatabasePath(const QString&, const QString&) override { return QString(); }
  void SaveToErrorLog(const QString&, const QString&) override {}
};

}  // namespace

QString IProgramSettings::SearchLabelGraphicsPath(const QString& storedPath, const QString& labelFileName) {
  if (storedPath.isEmpty()) return QString();
  if (QFileInfo(storedPath).isFile()) return storedPath;
  const QString folder = Folders::ExtractFilePath(labelFileName);
  const QString beside = folder.isEmpty() ? QString() : folder + Folders::ExtractFileName(storedPath);
  return !beside.isEmpty() && QFileInfo(beside).isFile() ? beside : QString();
}

IProgramSettings& NoProgramSettings() {
  static TNoProgramSettings settings;
  return settings;
}
