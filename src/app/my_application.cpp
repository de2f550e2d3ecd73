/*
 * Builds the program's one application object and keeps its settings in memory. Construction finds
 * the INI file through the registry settings, loads the language and then fills the fields from
 * that file; pending changes go back to it in the destructor or when the file is moved. The path
 * functions turn a configured location into a folder, and the search functions try those folders
 * in turn until the wanted file exists. The INI location must be settled before a setting is read,
 * and callbacks used during the start must be installed before the object is created.
 */
#include "app/my_application.h"

#include "base/error_log.h"
#include "app/global_tables.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "app/registry_settings.h"
#include "app/user_messages.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Optional callbacks: each is tested before its call, so the program also starts and ends with
// none of them installed.
TIniChoiceHandler iniChoiceHandler;
std::function<void()> restartHandler;
TPictogramSetHook createPictogramSet;
TPictogramSetHook releasePictogramSet;

// Set at the start of the constructor, whereas applicationHolder owns the object only once the
// constructor has finished; this pointer covers the time between.
TMyApplication* currentApplication = nullptr;
std::unique_ptr<TMyApplication> applicationHolder;

const QString kSettings = QStringLiteral("Settings");
const QString kDebugging = QStringLiteral("Debugging");
const QString kLabel = QStringLiteral("Label");
const QString kVendorFolder = QStringLiteral("Molvera/Verolant/");

QString FolderOf(const QString& fileName) { return Folders::ExtractFilePath(fileName); }

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// One level of enclosing quotes, as the log settings dialog writes file names.
QString WithoutEnclosingQuotes(const QString& text, QChar quote) {
  // A lone quote stays, since one character cannot both open and close. Only one pair is removed,
  // so a text quoted twice keeps its inner quotes.
  if (text.size() >= 2 && text.startsWith(quote) && text.endsWith(quote)) return text.mid(1, text.size() - 2);
  return text;
}

// The language texts carry one "%s" for the file path.
QString FormatWithPath(const QString& pattern, const QString& path) {
  QString text = pattern;
  const int at = text.indexOf(QStringLiteral("%s"));
  if (at >= 0) return text.replace(at, 2, path);
  // Without a placeholder, as when the key has no text, the path is still shown.
  return text + path;
}

// Lets two spellings of one place compare equal, such as a/./b and a/b. The disk is not consulted,
// so links are not resolved.
QString CleanPath(const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); }

// Tries the configured location first, then the others in the given order; the first existing file
// wins, so a copy in the configured folder hides one elsewhere. folderOf must return a folder
// ending in a delimiter, because the name is simply appended. An empty result means that no name
// was given or no file was found.
template <typename TPath, typename TGetFolder>
QString SearchInFolders(const QString& fileName, TPath configured, std::initializer_list<TPath> order,
                        TGetFolder folderOf) {
  if (fileName.isEmpty()) return {};
  if (const QString first = folderOf(configured) + fileName; FileExists(first)) return first;
  for (TPath type : order)
    if (const QString candidate = folderOf(type) + fileName; FileExists(candidate)) return candidate;
  return {};
}
}  // namespace

void SetIniChoiceHandler(TIniChoiceHandler handler) { iniChoiceHandler = std::move(handler); }
void SetRestartHandler(std::function<void()> handler) { restartHandler = std::move(handler); }
// Both run inside the application's lifetime, create in the constructor and release in the
// destructor, so they have to be set before CreateMyApplication().
void SetPictogramSetHooks(TPictogramSetHook create, TPictogramSetHook release) {
  createPictogramSet = std::move(create);
  releasePictogramSet = std::move(release);
}

TMyApplication::TMyApplication() {
  // Dialogs shown while the object starts (the INI choice) already ask it for the language.
  currentApplication = this;
  // Cleared before InitIniFile(), which may set it; clearing it later would lose the notice that
  // the stored location was replaced.
  IniPathChangedToDefault = false;
  // Has to precede the reads below: it opens the file they take their values from.
  InitIniFile();
  ReadSettingsFromIni();
  ReadDefinedPrintersFromIni();
  SaveToLogSettings = TSaveToLogSettings{};
  ReadLogSettings(QStringLiteral("SavingToLog"), SaveToLogSettings);
  SaveToArchiveSettings = TSaveToLogSettings{};
  ReadLogSettings(QStringLiteral("SavingToArchive"), SaveToArchiveSettings);
  if (createPictogramSet) createPictogramSet();
  AppName = QStringLiteral("Verolant");
  Minimized = false;
  MyLastError = 0;
}

TMyApplication::~TMyApplication() {
  DefinedPrintersList.clear();
  if (releasePictogramSet) releasePictogramSet();
  SaveToLogSettings.FSaveToLogList.clear();
  SaveToArchiveSettings.FSaveToLogList.clear();
  // Saved while the INI object still exists and MyApplication() still answers, because a failed
  // save shows a message box. The telling variant is used since an exception leaving a destructor
  // would end the program.
  SaveIniFileTelling();
  FIniFile.reset();
  if (currentApplication == this) currentApplication = nullptr;
}

void TMyApplication::SaveIniFile() {
  // Auto-save off: a failure was told already.
  if (!FIniFile || !FIniFile->AutoSave() || !FIniFile->Modified() || FIniFile->FileName().isEmpty()) return;
  // The counters are read again just before the write, so that values changed in the file since it
  // was loaded are not overwritten by older ones from memory.
  try {
    // A file removed meanwhile gets the counters memory holds rather than none.
    if (QFileInfo::exists(FIniFile->FileName())) FIniFile->ReloadSection(QStringLiteral("GlobalCounters"));
    FIniFile->UpdateFile();
  } catch (...) {
    // Later saves of this object now stop at the check above, so an unwritable file is reported
    // once and not at every attempt.
    FIniFile->SetAutoSave(false);
    throw;
  }
}

// For callers that must carry on after a failed save, such as the destructor and the move to a new
// location: the failure becomes a warning box.
void TMyApplication::SaveIniFileTelling() {
  try {
    SaveIniFile();
  } catch (const EMyException& e) {
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Warning);
  } catch (const std::exception& e) {
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), QString::fromLocal8Bit(e.what()), TMsgIcon::Warning);
  }
}

// The object stays owned by the application, and RecreateINIFile() may replace it. Fetch the
// pointer again when needed instead of keeping it.
TMyIniFile* TMyApplication::GetIniFile() {
  if (!FIniFile) InitIniFile();
  return FIniFile.get();
}

QString TMyApplication::ProgramFolder() { return Folders::ProgramFolder(); }
QString TMyApplication::CommonDataFolder() const { return Folders::CommonAppData() + kVendorFolder; }
QString TMyApplication::UserDataFolder() const { return Folders::UserAppData() + kVendorFolder; }

void TMyApplication::EnsureFolder(const QString& folder, bool create) const {
  // The length test keeps out an empty path and the bare root "/". mkpath also makes missing
  // parent folders.
  if (create && folder.size() > 1 && !QDir(folder).exists()) QDir().mkpath(folder);
}

// Settles the location in steps: the type in the registry, then a choice among the files found,
// then the common data folder. The outcome is written back to the registry, so the next start goes
// to the same place without asking.
void TMyApplication::InitIniFile() {
  IniPath.clear();
  IniPathFixed.clear();
  IniPathType = iptUnknown;

  TRegistryItems items;
  bool typeChangedToDefault = false;
  if (!GetCurrentAppRegistrySettings(items, &typeChangedToDefault)) SetCurrentAppRegistrySettings(items);
  if (typeChangedToDefault) IniPathChangedToDefault = true;

  Language = items.Language;
  // The texts are loaded before the file is chosen, because the choice dialog and the warning
  // further down need them.
  InitLanguageLists();
  LoadLanguage(Language);

  const QString iniName = IniFileName.isEmpty() ? QStringLiteral("Verolant.ini") : IniFileName;
  TINIPathType chosenType = items.IniPathType;
  QString chosenPath;
  // Every named location ends with a path, whether the file exists or not. Only the default branch
  // leaves chosenPath empty and so reaches the search below.
  switch (items.IniPathType) {
    case iptProgramFolder:
    case iptUserAppData:
    case iptCommonAppData: {
      const QString folder = GetDefinedINIPath(items.IniPathType, QString());
      chosenPath = FindIniFile(folder + iniName);
      if (chosenPath.isEmpty()) {
        chosenPath = folder + iniName;
        if (items.IniPathType != iptProgramFolder) QDir().mkpath(folder);
      }
      break;
    }
    case iptFixed: {
      // The stored value is first tried as a full file path. Three characters or fewer, such as
      // "C:\", can name a drive but hardly an INI file, so they go straight to the folder branch.
      if (items.IniPathFixed.size() > 3) chosenPath = FindIniFile(items.IniPathFixed);
      if (chosenPath.isEmpty()) {
        const QString folder = GetDefinedINIPath(iptFixed, items.IniPathFixed);
        QDir().mkpath(folder);
        chosenPath = folder + iniName;
      }
      break;
    }
    default:
      chosenType = iptUnknown;
      break;
  }

  if (chosenPath.isEmpty()) {
    const QString common = FindIniFile(GetDefinedINIPath(iptCommonAppData, QString()) + iniName);
    const QString user = FindIniFile(GetDefinedINIPath(iptUserAppData, QString()) + iniName);
    const QString program = FindIniFile(GetDefinedINIPath(iptProgramFolder, QString()) + iniName);
    // The handler is asked even when just one file was found. With no file, no handler or no
    // choice made, the common folder below is used.
    if ((!common.isEmpty() || !user.isEmpty() || !program.isEmpty()) && iniChoiceHandler) {
      if (const auto choice = iniChoiceHandler(program, common, user); choice && !choice->second.isEmpty()) {
        chosenType = choice->first;
        chosenPath = choice->second;
      }
    }
  }

  if (chosenPath.isEmpty()) {
    chosenType = iptCommonAppData;
    const QString folder = GetDefinedINIPath(iptCommonAppData, QString());
    QDir().mkpath(folder);
    chosenPath = folder + iniName;
    // An empty file marks the choice on disk even before the first setting is written.
    if (!QFileInfo::exists(chosenPath)) {
      QFile created(chosenPath);
      if (created.open(QIODevice::WriteOnly)) created.close();
    }
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")),
                   FormatWithPath(GetLangText(QStringLiteral("strINISearch_UseDefaultFile")), chosenPath),
                   TMsgIcon::Warning);
  }

  FIniFile = std::make_unique<TMyIniFile>(chosenPath);
  IniPathType = chosenType;
  IniPath = chosenPath;
  if (chosenType == iptFixed) IniPathFixed = chosenPath;

  items.IniPathType = chosenType;
  // The stored fixed path is replaced only for a fixed location, so it survives a switch to
  // another type.
  if (chosenType == iptFixed) items.IniPathFixed = IniPathFixed;
  SetCurrentAppRegistrySettings(items);
}

// Moves the settings to another place. A place without a file gets a copy of the current settings;
// a file already there is kept and taken over after the user agrees. The registry is changed only
// after the copy was written, so a failed write leaves the old location in force.
void TMyApplication::RecreateINIFile(const QString& newFolder, TINIPathType newType) {
  const QString iniName = IniFileName.isEmpty() ? QStringLiteral("Verolant.ini") : IniFileName;
  // A fixed location without a folder would put the file at the file-system root.
  if (newType == iptFixed && newFolder.trimmed().isEmpty()) newType = iptCommonAppData;
  QString newPath;
  switch (newType) {
    case iptFixed:
      newPath = Folders::IncludeTrailingPathDelimiter(newFolder) + iniName;
      break;
    case iptUserAppData:
      newPath = UserDataFolder() + iniName;
      break;
    case iptProgramFolder:
      newPath = ProgramFolder() + iniName;
      break;
    default:
      // Turns a type outside the switch into the common location, so the registry never receives
      // an unknown one from here.
      newType = iptCommonAppData;
      newPath = CommonDataFolder() + iniName;
      break;
  }

  // With the same place there is neither a question nor a copy; the file is only saved and read
  // again.
  const bool samePath = CleanPath(newPath) == CleanPath(IniPath);
  bool restart = false;
  if (!samePath && QFileInfo::exists(newPath)) {
    const QString text = GetLangText(QStringLiteral("strBeforeRestartAppInfo")) + "\n\n" +
                         GetLangText(QStringLiteral("strBeforeRestartAppInfo2")) + "\n\n" +
                         GetLangText(QStringLiteral("strBeforeRestartAppInfo3"));
    // Any answer but OK leaves here, before a folder, field or registry value has changed.
    if (ShowMessageBox(GetLangText(QStringLiteral("strInformation")), text, TMsgIcon::Warning, mbOKCancel, mrCancel) !=
        mrOk)
      return;
    restart = true;
  }

  QDir().mkpath(FolderOf(newPath));
  if (!samePath && !QFileInfo::exists(newPath)) {
    // The copy takes the settings as they are in memory, not only what was last written:
    // changes made since the start would otherwise be lost with the old file. It is written
    // from a copy, so an old location that is no longer writable does not stop the move.
    auto copy = TMyIniFile::CopyIniFile(*GetIniFile());
    copy->Rename(newPath, false);
    copy->UpdateFile();  // raises EMyException when the new place cannot be written
  }

  IniPathType = newType;
  IniPath = newPath;
  if (newType == iptFixed) IniPathFixed = newPath;
  TRegistryItems items;
  GetCurrentAppRegistrySettings(items);
  items.IniPathType = newType;
  if (newType == iptFixed) items.IniPathFixed = IniPathFixed;
  SetCurrentAppRegistrySettings(items);

  // Without a restart handler the code goes on and opens the existing file at once.
  if (restart && restartHandler) {
    // The running program keeps its INI object; it is written to the old file at the end.
    restartHandler();
    return;
  }
  // The pending changes go to the old file before the new one is read (the same file when the
  // place did not change); an old file that cannot be written is told, and the move goes on.
  SaveIniFileTelling();
  // The new object is built before the old one is freed, so the old one stays if the constructor
  // throws. Afterwards, pointers taken earlier from GetIniFile() are invalid. Fields filled by
  // ReadSettingsFromIni() are not read again here.
  FIniFile = std::make_unique<TMyIniFile>(newPath);
}

void TMyApplication::ReadSettingsFromIni() {
  TMyIniFile& ini = *GetIniFile();
  const QString program = ProgramFolder();
  // Keeps the low byte only: 258 is read as 2, and -1 as 255. A number that no case of the path
  // functions names ends in their default branch, the common data folder.
  const auto lowByte = [&](const QString& key, int defaultValue) {
    return ini.ReadInteger(kSettings, key, defaultValue) & 0xFF;
  };
  // The delimiter is needed because file names are appended directly to these folders. A missing
  // key gives the program folder.
  const auto folder = [&](const QString& key) {
    return Folders::IncludeTrailingPathDelimiter(ini.ReadString(kSettings, key, program));
  };

  WhereLabels = static_cast<TLabelsPath>(lowByte("WhereLabels", lpCommonAppData));
  LabelsPath = folder("LabelsPath");
  WhereGraphics = static_cast<TGraphicsPath>(lowByte("WhereGraphics", gpCommonAppData));
  GraphicsPath = folder("GraphicsPath");
  WhereDatabase = static_cast<TDBPath>(lowByte("WhereDatabase", dpCommonAppData));
  DatabasePath = folder("DatabasePath");
  FFastDatabasePrinting = ini.ReadBool(kSettings, "FastDatabasePrinting", false);
  WhereTemplate = static_cast<TTemplatePath>(lowByte("WhereTemplates", tpCommonAppData));
  TemplatePath = folder("TemplatesPath");
  QVCounter = ini.ReadString(kSettings, "NumeratorQV", "NumeratorQV");
  VelkaCounter = ini.ReadString(kSettings, "NumerVelka", "NumerVelka");
  NumerNadania = ini.ReadString(kSettings, "NumerNadania", "NumerNadania");
  // Keys 1 to 4 fill places 0 to 3; place 0 is the latest file, the one lpLastUsedPath takes its
  // folder from.
  for (int i = 0; i < 4; ++i)
    LastOpenedFiles[i] = ini.ReadString(QStringLiteral("LastFiles"), QString::number(i + 1), QString());
  OpenLastLabel = ini.ReadBool(kSettings, "OpenLastLabel", false);

  const QString paper = ini.ReadString(kLabel, "Paper", "Label");
  // Any other text counts as 0, the same as the default "Label".
  PaperKind = paper == QLatin1String("Continuous") ? 1 : paper == QLatin1String("Reflective") ? 2 : 0;

  DefaultLabelFileFormat = ini.ReadInteger(kSettings, "DefaultLabelFileFormat", lffVlxOnly);
  DatabaseIncrementalSearching = ini.ReadBool(kSettings, "DatabaseAutomaticFiltering", false);
  Debug = ini.ReadBool(kDebugging, "Debug", false);
  UseAppliedDPI = ini.ReadBool(kSettings, "UseAppliedDPI", true);
  UseDPISavedWithLabel = ini.ReadBool(kSettings, "UseDPISavedWithLabel", false);
  SaveExceptionToFile = ini.ReadBool(kDebugging, "SaveExceptionToFile", false);
  // The log files go beside the program, or to the user's data folder when that is read-only.
  const QString defaultLog = Folders::WritableProgramFolder() + QStringLiteral("errors.log");
  ExceptionSaveFilename = ini.ReadString(kDebugging, "ExceptionSaveFilename", defaultLog);
  ErrorLogFilename = ini.ReadString(kDebugging, "ErrorLogFilename", defaultLog);
  // Has to follow the reads of both values, since it hands them on to the error log together.
  SetExceptionFileTarget(SaveExceptionToFile, ExceptionSaveFilename);
}

void TMyApplication::ReadDefinedPrintersFromIni() {
  TMyIniFile& ini = *GetIniFile();
  LastPrinter = ini.ReadInteger(kSettings, "LastPrinter", DefaultLastPrinter);
  FMemory = ini.ReadBool(kSettings, "FlashMemory", false);
  Port = ini.ReadInteger(kSettings, "Port", 5);
  // Only 1 to 6 are accepted; 0 or 7, for example, becomes 5, the same as a missing key.
  if (Port < 1 || Port > 6) Port = 5;
  PortName = ini.ReadString(kSettings, "PortName", QStringLiteral("LPT1:"));
  // The environment variable wins over the INI value; when unset or empty it changes nothing.
  if (const QString overridden = qEnvironmentVariable("VLOPORTNAME"); !overridden.isEmpty()) PortName = overridden;

  const QString cutting = ini.ReadString(kLabel, "Cutting", "Off");
  // Only these two exact texts turn cutting on; anything else, also the same words in other letter
  // case, means off.
  FCutting = cutting == QLatin1String("After labels") ? cutAfterLabels
             : cutting == QLatin1String("After job")  ? cutAfterJob
                                                      : cutOff;
  FCutNumber = ini.ReadInteger(kLabel, "CutNumber", 1);

  // The operator's offsets are set for one session only, so every start begins at zero.
  DefinedPrintersList = ReadDefinedPrintersFromINI(ini);
  for (auto& printer : DefinedPrintersList) {
    printer->OpePrintOutOffset = 0;
    printer->OpeDontSendPrintOutOffset = false;
    printer->OpeColumnOffset = 0;
    printer->OpeDontSendColumnOffset = false;
  }
}

// Serves the log and the archive alike: every key is looked up in the given section, so the two
// sets stay apart.
void TMyApplication::ReadLogSettings(const QString& section, TSaveToLogSettings& settings) {
  TMyIniFile& ini = *GetIniFile();
  settings.FSaveToLogEnabled = ini.ReadBool(section, "Enabled", false);
  // Without its own key, text logging follows the general switch, so a section holding just
  // Enabled still logs to text.
  settings.FLogToTextEnabled = ini.ValueExists(section, "LogToTextFile") ? ini.ReadBool(section, "LogToTextFile", false)
                                                                         : settings.FSaveToLogEnabled;
  settings.FLogFilename = WithoutEnclosingQuotes(ini.ReadString(section, "GlobalSettingsFilename", QString()), '\'');
  settings.FLogToDatabase = ini.ReadBool(section, "ToDatabase", false);
  settings.FLogDatabaseType = ini.ReadString(section, "DatabaseType", "file");
  settings.FLogDatabaseConnectionString = ini.ReadString(section, "DatabaseConnectionString", QString());
  settings.FLogDatabaseProtocol = ini.ReadString(section, "DatabaseProtocol", "ado");
  settings.FLogDatabaseName = ini.ReadString(section, "DatabaseName", QString());
  settings.FLogTableName = ini.ReadString(section, "TableName", QString());
  // A tab divides the fields as well as any other character does.
  settings.FLogDividingChar = ini.ReadStringKeepingBlanks(section, "DividingChar", ";");
  settings.FLogDelimitingChar = ini.ReadString(section, "DelimitingChar", "\"");
  settings.FLogWriteColumnHeader = ini.ReadBool(section, "WriteColumnHeader", false);

  settings.FSaveToLogList.clear();
  // Items are numbered from 1 without gaps, and the list ends at the first number that has neither
  // an ID nor a name. With items 1 and 3 only, item 3 is never reached.
  for (int n = 1;; ++n) {
    const QString id = ini.ReadString(section, "ComponentID" + QString::number(n), QString()).trimmed();
    const QString name = ini.ReadString(section, "ComponentName" + QString::number(n), QString());
    if (id.isEmpty() && name.isEmpty()) break;
    TSaveToLogElement element;
    bool ok = false;
    const int number = id.toInt(&ok);
    // An identifier that is no number is taken like a missing one: the item names its object.
    element.ID = ok ? number : LogElementByNameID;
    element.Name = name;
    element.FieldName = ini.ReadString(section, "ComponentField" + QString::number(n), QString());
    settings.FSaveToLogList.push_back(element);
  }
}

// Keeps the list in order of use, latest first and without repeats. From A, B, C, D, opening C
// gives C, A, B, D, because only the places before it shift; opening E gives E, A, B, C.
void TMyApplication::AddToLastOpenedFiles(const QString& fileName) {
  int at = 0;
  while (at < 4 && LastOpenedFiles[at] != fileName) ++at;
  if (at == 4) at = 3;  // a new name pushes the oldest out
  for (int i = at; i > 0; --i) LastOpenedFiles[i] = LastOpenedFiles[i - 1];
  LastOpenedFiles[0] = fileName;
}

// Only works out the folder: create reports that one of the program's data folders is missing and
// leaves making it to the caller. A program or fixed folder is not reported as missing.
QString TMyApplication::GetDefinedLabelsPath(TLabelsPath type, bool& create) {
  create = false;
  const auto commonLabels = [&] {
    // The setting itself moves to the common folder, so the next default lookup starts there
    // instead of at a location that gave no folder.
    WhereLabels = lpCommonAppData;
    const QString path = CommonDataFolder() + QStringLiteral("Labels/");
    create = !QDir(path).exists();
    return path;
  };
  QString path;
  switch (type) {
    case lpProgramPath:
      path = ProgramFolder();
      break;
    case lpLastUsedPath:
      path = FolderOf(LastOpenedFiles[0]);
      if (path.isEmpty()) path = commonLabels();
      break;
    case lpFixed:
      path = LabelsPath;
      break;
    case lpUserAppData:
      path = UserDataFolder() + QStringLiteral("Labels/");
      create = !QDir(path).exists();
      break;
    default:
      path = commonLabels();
      break;
  }
  if (path.isEmpty()) path = commonLabels();
  return Folders::IncludeTrailingPathDelimiter(path);
}

// Also makes a missing data folder, which the function above only reports, so that the path can be
// used right away.
QString TMyApplication::GetDefaultLabelsPath() {
  bool create = false;
  const QString path = GetDefinedLabelsPath(WhereLabels, create);
  EnsureFolder(path, create);
  return path;
}

// storedPath matters only for gpPathWithLabel and labelFileName only for gpLabelPath; the other
// locations ignore both.
QString TMyApplication::GetDefinedGraphicsPath(TGraphicsPath type, const QString& storedPath, bool& create,
                                               const QString& labelFileName) {
  create = false;
  QString path;
  switch (type) {
    case gpPathWithLabel:
      path = FolderOf(storedPath);
      if (path.isEmpty()) path = QDir::currentPath();
      break;
    case gpLabelPath:
      path = FolderOf(labelFileName);
      // A label name without a folder, as for a label not yet saved, leads to the labels folder,
      // and create then speaks of that folder.
      if (path.isEmpty()) path = GetDefinedLabelsPath(WhereLabels, create);
      break;
    case gpFixed:
      path = GraphicsPath;
      break;
    case gpProgramPath:
      path = ProgramFolder();
      break;
    case gpUserAppData:
      path = UserDataFolder() + QStringLiteral("Graphics/");
      create = !QDir(path).exists();
      break;
    default:
      path = CommonDataFolder() + QStringLiteral("Graphics/");
      create = !QDir(path).exists();
      break;
  }
  return Folders::IncludeTrailingPathDelimiter(path);
}

QString TMyApplication::GetDefaultGraphicsPath(const QString& labelFileName) {
  bool create = false;
  const QString path = GetDefinedGraphicsPath(WhereGraphics, QString(), create, labelFileName);
  EnsureFolder(path, create);
  return path;
}

// Each folder is tried with the bare file name; the stored folder itself comes in through
// gpPathWithLabel. For "D:/art/logo.png" the configured folder is tried with logo.png first, then
// D:/art/logo.png, then the label's folder and the rest.
QString TMyApplication::SearchLabelGraphicsPath(const QString& storedPath, const QString& labelFileName) {
  // A search only looks, so the report of a missing folder is dropped and no folder is made.
  bool ignored = false;
  return SearchInFolders(
      Folders::ExtractFileName(storedPath), WhereGraphics,
      {gpPathWithLabel, gpLabelPath, gpCommonAppData, gpUserAppData, gpProgramPath, gpFixed},
      [&](TGraphicsPath type) { return GetDefinedGraphicsPath(type, storedPath, ignored, labelFileName); });
}

// Follows the same rules as GetDefinedGraphicsPath(): storedPath serves dpPathWithLabel,
// labelFileName serves dpLabelPath, and an unnamed type means the common folder. A change to one
// of the two usually concerns the other.
QString TMyApplication::GetDefinedDatabasePath(TDBPath type, const QString& storedPath, bool& create,
                                               const QString& labelFileName) {
  create = false;
  QString path;
  switch (type) {
    case dpProgramPath:
      path = ProgramFolder();
      break;
    case dpPathWithLabel:
      path = FolderOf(storedPath);
      if (path.isEmpty()) path = QDir::currentPath();
      break;
    case dpFixed:
      path = DatabasePath;
      break;
    case dpLabelPath:
      path = FolderOf(labelFileName);
      if (path.isEmpty()) path = GetDefinedLabelsPath(WhereLabels, create);
      break;
    case dpUserAppData:
      path = UserDataFolder() + QStringLiteral("Databases/");
      create = !QDir(path).exists();
      break;
    default:
      path = CommonDataFolder() + QStringLiteral("Databases/");
      create = !QDir(path).exists();
      break;
  }
  return Folders::IncludeTrailingPathDelimiter(path);
}

QString TMyApplication::GetDefaultDatabasePath(const QString& labelFileName) {
  bool create = false;
  const QString path = GetDefinedDatabasePath(WhereDatabase, QString(), create, labelFileName);
  EnsureFolder(path, create);
  return path;
}

// A database in the configured folder wins over the one at the stored path, and a label whose
// stored path does not exist here can still find its data.
QString TMyApplication::SearchLabelDatabasePath(const QString& storedPath, const QString& labelFileName) {
  bool ignored = false;
  return SearchInFolders(
      Folders::ExtractFileName(storedPath), WhereDatabase,
      {dpPathWithLabel, dpLabelPath, dpCommonAppData, dpUserAppData, dpProgramPath, dpFixed},
      [&](TDBPath type) { return GetDefinedDatabasePath(type, storedPath, ignored, labelFileName); });
}

// Templates have no location tied to a label, so neither a stored path nor a label name is needed.
QString TMyApplication::GetDefinedTemplatePath(TTemplatePath type, bool& create) {
  create = false;
  QString path;
  switch (type) {
    case tpProgramPath:
      path = ProgramFolder();
      break;
    case tpFixed:
      path = TemplatePath;
      break;
    case tpUserAppData:
      path = UserDataFolder() + QStringLiteral("Templates/");
      create = !QDir(path).exists();
      break;
    default:
      path = CommonDataFolder() + QStringLiteral("Templates/");
      create = !QDir(path).exists();
      break;
  }
  return Folders::IncludeTrailingPathDelimiter(path);
}

QString TMyApplication::GetDefaultTemplatePath() {
  bool create = false;
  const QString path = GetDefinedTemplatePath(WhereTemplate, create);
  EnsureFolder(path, create);
  return path;
}

// The folder part of storedPath is dropped and not tried: a template that lies outside the listed
// locations is not found, even if its stored path exists.
QString TMyApplication::SearchLabelTemplatePath(const QString& storedPath) {
  bool ignored = false;
  return SearchInFolders(Folders::ExtractFileName(storedPath), WhereTemplate,
                         {tpCommonAppData, tpUserAppData, tpProgramPath, tpFixed},
                         [&](TTemplatePath type) { return GetDefinedTemplatePath(type, ignored); });
}

void TMyApplication::SaveToErrorLog(const QString& message, const QString& fileName) {
  // Outside debug mode the message is dropped, whichever file was asked for.
  if (!Debug) return;
  AppendLogLine(fileName.isEmpty() ? ErrorLogFilename : fileName, LogTimeStamp(true) + message);
}

// Gives the screen resolution from the user's registry settings. 96 is returned when the setting
// is switched off and when the value is missing, unreadable or not positive, so callers can divide
// by the result.
int TMyApplication::GetAppliedDPI() {
  constexpr int kDefaultDPI = 96;
  if (!UseAppliedDPI) return kDefaultDPI;
  const QString key = QStringLiteral("Control Panel\\Desktop\\WindowMetrics");
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.KeyExists(key)) return kDefaultDPI;
  bool ok = false;
  int dpi = kDefaultDPI;
  if (reg.OpenKeyReadOnly(key)) {
    try {
      // The value may be a number or text; "120" as text becomes 120. Text that is no number
      // leaves ok false and so ends in the fallback.
      if (reg.GetDataType("AppliedDPI") == rdInteger) {
        dpi = reg.ReadInteger("AppliedDPI");
        ok = true;
      } else {
        dpi = reg.ReadString("AppliedDPI").trimmed().toInt(&ok);
      }
    } catch (const ERegistryException&) {
      ok = false;
    }
  }
  if (ok && dpi > 0) return dpi;
  SaveToErrorLog(QStringLiteral("Exception: applied DPI not found, current: %1").arg(kDefaultDPI));
  return kDefaultDPI;
}

// Built from the current fields at each call, so a changed printer or cutting mode shows at the
// next one. The optional always holds a value here.
std::optional<TNewLabelDefaults> TMyApplication::NewLabelDefaults() const {
  return TNewLabelDefaults{LastPrinter, FCutNumber, FCutting};
}

TCustomerOptions TMyApplication::CustomerOptions() const {
  return TCustomerOptions{QVCounter, NumerNadania, AddDotsDulco, DulcoDotsColumn};
}

// Null before the constructor starts and after the object is gone, so early and late callers must
// test it. During construction it gives an object whose fields are not all filled yet.
TMyApplication* MyApplication() { return currentApplication; }

void CreateMyApplication() {
  // A second call keeps the existing object and its settings.
  if (applicationHolder) return;
  // Comes first, so that the printer-model catalogue can already be read while the constructor
  // runs.
  InitGlobalTables();
  try {
    applicationHolder = std::make_unique<TMyApplication>();
  } catch (...) {
    // No destructor runs for an object whose constructor threw, so the pointer set at its start
    // would be left dangling.
    currentApplication = nullptr;
    throw;
  }
}

// Runs the destructor, which saves pending settings. Without an object it does nothing, and
// CreateMyApplication() may be called again afterwards.
void FreeMyApplication() { applicationHolder.reset(); }
