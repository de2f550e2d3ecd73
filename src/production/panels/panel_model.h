#pragma once
// A panel file's settings as plain values: the [Panel] section and one record per button
// section. One table per record names each key with its kind, default and range, and drives
// both the read and the write, so the two cannot drift apart.
//
// Reading never fails: a value that does not read as its kind, or lies outside its range,
// gives the key's default and is listed in the problems so a caller can report it. Writing
// changes only the keys of the table; other keys of the section (set by hand, or read by
// other parts of the program) stay as they are. Reading and writing work on a TMyIniFile,
// whose UpdateFile replaces the file only once the new one is written whole.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TMyIniFile;

// One entry that was read as its default because its stored text could not be used.
struct TPanelEntryProblem {
  QString Section;
  QString Key;
  QString Value;
};

struct TPanelSettings {
  int Version = 1;
  int Columns = 2;
  int Lines = 6;
  QString Description;
  double PosX = 0;
  double PosY = 0;
  double Width = 1;
  double Height = 1;
  QString LastEditButton;
  bool UpdateButtonsOnShow = false;
  QString UpdateButtonsFolder;  // empty: the program's folder
  QString UpdateButtonsPrefix;
};

// Number of database columns of a button, Column0 ... Column6.
constexpr int PanelColumnCount = 7;

struct TPanelColumn {
  QString Name;
  int Width = 20;
  bool Hidden = true;
  QString DefaultValue;  // without its quotes
  bool LockValue = false;
  bool WaitForFilterData = false;  // Column0 only

  bool operator==(const TPanelColumn&) const = default;
};

struct TPanelButton {
  // General
  bool Visible = false;
  bool VisibleOnlyForAdmin = false;
  int Shortcut = 0;      // 0, or the character code of a digit key
  int ButtonType = 0;    // 0 print, 1 sub-panel, 2 action
  int ButtonAction = 0;  // 0 back, 1 close all, 2 run a program, 3 initial filtering
  QString PanelName;
  QString ExecuteFile;
  QString ExecuteParameters;
  QString ExecuteDirectory;
  int ExecuteWindow = 0;
  QString Caption;  // as shown: "#13" read as a line break; absent reads as the section's name
  QString Description;
  QString FontName = QStringLiteral("Arial");
  int FontSize = 16;
  QString FontStyle = QStringLiteral("normal");
  int FontColor = 0;
  bool PictureEnabled = false;
  QString PictureName;
  int PictureLayout = 0;
  // Label and printing
  QString LabelName;
  bool LabelNameFromDatabase = false;
  QString LabelNameField;
  QString LabelsNameDelimiter;
  bool ConfirmPrinting = true;
  bool BaseConfirmPrinting = false;
  bool AskAboutLabelQuantity = true;
  int DefaultLabelQuantity = 1;
  bool AskAboutLabelCopies = false;
  int DefaultLabelCopies = 1;
  bool AskAboutPrinter = false;
  bool AskAboutOffsets = false;
  QString DefaultPrinter;
  bool SavePrinter = false;
  bool AfterPrintCloseLabel = false;
  bool AfterPrintLabelRunApplication = false;
  int TabOrder = 0;
  // Database
  bool DatabaseActive = false;
  int DatabaseType = 0;  // 0 a file, 1 a connection string, 2 the label's own database
  bool DatabaseUpdate = false;
  QString DatabaseName;
  QString TableName;
  bool ColumnNamesInFirstRow = false;
  QString ODBCConnectionString;
  QString ODBCDatabaseName;
  QString ODBCTableName;
  bool IsQuery = false;
  QString Query;
  int MultiSelect = 0;
  std::array<TPanelColumn, PanelColumnCount> Columns;
  bool PrintAllMatchingRecords = false;
  bool LastColumnAsButtons = false;
  int LastColumnButtonsColumnsCount = 2;
  int LastColumnButtonsRowsCount = 0;
  bool QuantityFromDatabase = false;
  QString QuantityFromDatabaseField;
  bool AfterPrintBackToPanel = false;
  // Initial filtering
  QString InitialFilteringConnectionString;
  QString InitialFilteringDatabaseName;
  QString InitialFilteringTableName;
  QString InitialFilteringSearchFieldName;
  QString InitialFilteringResultFieldName;
  QString InitialFilteringQuery = QStringLiteral("SELECT %s FROM %s WHERE %s = \"%s\"");
  int InitialFilteringInputBoxXPos = -1;
  int InitialFilteringInputBoxYPos = -1;

  TPanelButton();
  bool operator==(const TPanelButton&) const = default;
};

// "Button" + column + "x" + line.
QString PanelButtonSection(int column, int line);

// [Panel] with Columns and Lines corrected to their ranges. A file of version 1 is upgraded
// (UpgradePanelIni) and saved, after which Version reads 2; when that save fails EMyException
// is raised and the file on disk stays as it was.
TPanelSettings ReadPanelSettings(TMyIniFile& ini, std::vector<TPanelEntryProblem>* problems = nullptr);
void WritePanelSettings(TMyIniFile& ini, const TPanelSettings& settings);

TPanelButton ReadPanelButton(const TMyIniFile& ini, const QString& section,
                             std::vector<TPanelEntryProblem>* problems = nullptr);

// Whether the operator window shows the button (VisibleOnlyForAdmin aside, which depends on the
// user): a print button by its label (a label name, or a label name field of an active
// database), whatever Visible says; every other button by Visible. The panel designer strikes
// out exactly the buttons this hides.
bool PanelButtonShown(const TPanelButton& button);
void WritePanelButton(TMyIniFile& ini, const QString& section, const TPanelButton& button);

// Writes only the named keys of the button, in the order given (the keys of the record's table;
// other names are skipped), so a window can keep the order in which it has always saved.
void WritePanelButtonKeys(TMyIniFile& ini, const QString& section, const TPanelButton& button, const QStringList& keys);
