/*
 * Supplies the fallback settings object and the default picture lookup that other settings objects
 * inherit. The fallback answers with nulls, empty values and false, so callers have to handle a
 * missing INI or printer list; its two path lookups still search the disk.
 */
#include "app/program_settings.h"

#include <QFileInfo>

#include "platform/folders.h"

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
  // Without the program's folder rules: the stored path itself, else the file of that name
  // beside the label.
  QString SearchLabelDatabasePath(const QString& storedPath, const QString& labelFileName) override {
    if (QFileInfo(storedPath).isFile()) return QFileInfo(storedPath).absoluteFilePath();
    if (labelFileName.isEmpty()) return QString();
    const QFileInfo beside(Folders::ExtractFilePath(labelFileName) + Folders::ExtractFileName(storedPath));
    return beside.isFile() ? beside.absoluteFilePath() : QString();
  }
  void SaveToErrorLog(const QString&, const QString&) override {}
};

}  // namespace

// Unlike the database lookup above, a stored path that exists comes back as written, not made
// absolute. When the label name has no folder the search ends, since the file name alone would be
// looked up in the working folder.
QString IProgramSettings::SearchLabelGraphicsPath(const QString& storedPath, const QString& labelFileName) {
  if (storedPath.isEmpty()) return QString();
  if (QFileInfo(storedPath).isFile()) return storedPath;
  const QString folder = Folders::ExtractFilePath(labelFileName);
  const QString beside = folder.isEmpty() ? QString() : folder + Folders::ExtractFileName(storedPath);
  return !beside.isEmpty() && QFileInfo(beside).isFile() ? beside : QString();
}

IProgramSettings& NoProgramSettings() {
  // Built on the first call, which the language makes thread-safe, and kept until the program
  // ends, so the reference may be held.
  static TNoProgramSettings settings;
  return settings;
}
