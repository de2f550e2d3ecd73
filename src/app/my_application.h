#pragma once
// The settings object: one instance for the whole run, made by start-up. The user interface
// reaches it through MyApplication(); label documents, their models and drivers only through
// the IProgramSettings it implements, which the user interface hands to each label it makes.
//
// It finds the installation's registry values, loads the UI language, opens the program
// INI file and reads the settings, the defined printers and the two logging
// configurations. It owns the INI object (written when the object is freed), the defined
// printers and the logging records, and keeps the folder rules and the error log.
// Used on the user-interface thread; SaveToErrorLog may be called from any thread.
//
// It is not the Qt application object: that one runs the user interface.

#include "app/printer_info.h"
#include "app/program_settings.h"
#include "app/save_to_log_settings.h"
#include "base/shared_types.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TMyIniFile;

// pmCLP621, the printer model of a first start (ordinal until the printer enumeration exists).
inline constexpr TPrinters DefaultLastPrinter = static_cast<TPrinters>(33);

// Asked at the first start when INI files were found but none is chosen yet: the found
// files (empty when not found); the answer is the chosen type and file, or nothing.
using TIniChoiceHandler = std::function<std::optional<std::pair<TINIPathType, QString>>(
    const QString& programFolderFile, const QString& commonFile, const QString& userFile)>;
void SetIniChoiceHandler(TIniChoiceHandler handler);

// Closes the label windows and restarts the program once it has ended; installed by the
// user interface. Without it a moved INI file is switched to at once, without a restart.
void SetRestartHandler(std::function<void()> handler);

using TPictogramSetHook = std::function<void()>;
void SetPictogramSetHooks(TPictogramSetHook create, TPictogramSetHook release);

class TMyApplication : public IProgramSettings {
 public:
  TMyApplication();
  ~TMyApplication() override;
  TMyApplication(const TMyApplication&) = delete;
  TMyApplication& operator=(const TMyApplication&) = delete;

  // Configuration (set by InitIniFile).
  QString IniPath;
  TINIPathType IniPathType = iptUnknown;
  QString IniPathFixed;
  bool IniPathChangedToDefault = false;
  QString Language;

  // Start state.
  QString AppName;
  bool Minimized = false;
  int MyLastError = 0;  // system error code of the last failed label save

  // Debugging and logs.
  bool Debug = false;
  bool SaveExceptionToFile = false;
  QString ExceptionSaveFilename;
  QString ErrorLogFilename;
  TSaveToLogSettings SaveToLogSettings;
  TSaveToLogSettings SaveToArchiveSettings;

  // Screen.
  bool UseAppliedDPI = true;
  bool UseDPISavedWithLabel = false;

  // Folders; the paths end with "/".
  TLabelsPath WhereLabels = lpCommonAppData;
  QString LabelsPath;
  TGraphicsPath WhereGraphics = gpCommonAppData;
  QString GraphicsPath;
  TDBPath WhereDatabase = dpCommonAppData;
  QString DatabasePath;
  TTemplatePath WhereTemplate = tpCommonAppData;
  QString TemplatePath;

  // Printing defaults.
  std::vector<std::unique_ptr<TPrinterInfo>> DefinedPrintersList;
  TPrinters LastPrinter = DefaultLastPrinter;
  bool FMemory = false;
  int Port = 5;
  QString PortName;
  TCutting FCutting = cutOff;
  int FCutNumber = 1;
  int PaperKind = 0;  // 0 labels with gaps, 1 continuous, 2 reflective mark
  int LabelWidth = 0;
  int LabelHeight = 0;
  TLabelFileFormat DefaultLabelFileFormat = lffVlxOnly;
  bool FFastDatabasePrinting = false;  // [Settings] FastDatabasePrinting

  // Files and users. LastOpenedFiles[0] is the most recent.
  std::array<QString, 4> LastOpenedFiles;
  bool OpenLastLabel = false;
  TUserLevel UserLevel = ulAdmin;
  QString UserName;
  bool DontShowAskBeforePrintWindow = false;
  bool DesignerMayPrint = false;
  bool DatabaseIncrementalSearching = false;

  // Customer options.
  QString QVCounter;
  QString VelkaCounter;
  QString NumerNadania;
  bool AddDotsDulco = false;
  QString DulcoDotsColumn;

  // The program INI; opened by InitIniFile when missing.
  TMyIniFile* GetIniFile();
  TMyIniFile* IniFile() { return GetIniFile(); }
  // The program INI when it is open, else nullptr; never opens it, so it is safe to call while
  // the INI file is being looked for.
  TMyIniFile* OpenIniFile() const { return FIniFile.get(); }

  // Finds the installation's key, loads the language and chooses and opens the INI file.
  void InitIniFile();
  // Moves the program INI to another location (folder for iptFixed; others use their own).
  void RecreateINIFile(const QString& newFolder, TINIPathType newType);
  // Writes the program INI when it changed since it was read or last written, taking its
  // [GlobalCounters] as the disk holds them now: prints write that section at once, under the
  // file's lock, and other runs and stations advance it meanwhile, so what memory holds of it
  // would move their counters back. Raises EMyException naming the file when it cannot be
  // written; the failure is then told once, and the release of the object does not try again.
  void SaveIniFile();

  void ReadSettingsFromIni();
  void ReadDefinedPrintersFromIni();
  void ReadLogSettings(const QString& section, TSaveToLogSettings& settings);

  void AddToLastOpenedFiles(const QString& fileName);

  // Folder rules. GetDefined... give a folder with "/" and whether it must be created;
  // GetDefault... apply the configured type and create the folder when needed;
  // SearchLabel... find a file by its name in the folders of every type (creating none).
  QString GetDefinedLabelsPath(TLabelsPath type, bool& create);
  QString GetDefaultLabelsPath();
  QString DefaultLabelsPath() { return GetDefaultLabelsPath(); }
  QString GetDefinedGraphicsPath(TGraphicsPath type, const QString& storedPath, bool& create,
                                 const QString& labelFileName);
  QString GetDefaultGraphicsPath(const QString& labelFileName);
  QString SearchLabelGraphicsPath(const QString& storedPath, const QString& labelFileName) override;
  QString GetDefinedDatabasePath(TDBPath type, const QString& storedPath, bool& create, const QString& labelFileName);
  QString GetDefaultDatabasePath(const QString& labelFileName);
  QString SearchLabelDatabasePath(const QString& storedPath, const QString& labelFileName) override;
  QString GetDefinedTemplatePath(TTemplatePath type, bool& create);
  QString GetDefaultTemplatePath();
  QString DefaultTemplatePath() { return GetDefaultTemplatePath(); }
  QString SearchLabelTemplatePath(const QString& storedPath);

  // Appends a time-stamped line to the error log (or to fileName) when Debug is on.
  void SaveToErrorLog(const QString& message, const QString& fileName = QString()) override;

  // The screen resolution applied to the desktop, or 96.
  int GetAppliedDPI();

  // IProgramSettings (the rest is declared above).
  TMyIniFile* ProgramIni() override { return GetIniFile(); }
  TPrinterInfoList* DefinedPrinters() override { return &DefinedPrintersList; }
  std::optional<TNewLabelDefaults> NewLabelDefaults() const override;
  void RememberLastPrinter(TPrinters model) override { LastPrinter = model; }
  void RememberSaveError(int code) override { MyLastError = code; }
  TCustomerOptions CustomerOptions() const override;
  bool PrintLogEnabled() const override { return SaveToLogSettings.FSaveToLogEnabled; }
  const TSaveToLogSettings* ProgramLogSettings() const override { return &SaveToLogSettings; }
  const TSaveToLogSettings* ProgramArchiveSettings() const override { return &SaveToArchiveSettings; }
  bool FastDatabasePrinting() const override { return FFastDatabasePrinting; }
  bool FlashMemory() const override { return FMemory; }

 private:
  QString CommonDataFolder() const;
  QString UserDataFolder() const;
  static QString ProgramFolder();
  void EnsureFolder(const QString& folder, bool create) const;

  // SaveIniFile, a failure told through ShowMessageBox.
  void SaveIniFileTelling();

  std::unique_ptr<TMyIniFile> FIniFile;
};

// The one settings object; null before CreateMyApplication and after FreeMyApplication.
TMyApplication* MyApplication();
// Fills the shared tables when needed and creates the settings object (once).
void CreateMyApplication();
// Frees the settings object, which writes the program INI file when it changed (as SaveIniFile
// does; a failure is told through ShowMessageBox). Call SaveIniFile first where a failure must
// change the outcome of the run.
void FreeMyApplication();
