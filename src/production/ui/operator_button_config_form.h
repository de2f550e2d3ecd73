#pragma once
// The button configuration window: one button section of a panel file on three pages
// (General, Label, Database). It reads the section when configured, applies the rules of
// ButtonControlStates on every change, and on OK asks whether to save when a shown value
// differs from what was shown after loading (or after the last save).

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/ui/localized_form.h"
#include "production/panels/panel_model.h"
#include "production/ui/sql_editor_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TMyIniFile;

// What the window needs of the program around it.
struct TButtonConfigContext {
  QStringList PanelNames;    // shown names of the panels; the default panel under DefaultPanelText
  QString PanelName;         // the panel being edited; empty for the default panel
  QString DefaultPanelText;  // the shown name of the default panel
  QStringList PrinterNames;  // the defined printers
  QString ProgramFolder;
  QString GraphicsFolder;  // each folder with its trailing "/"
  QString LabelsFolder;
  QString DatabaseFolder;
  const TMyIniFile* ProgramIni = nullptr;  // [DatabaseSettings] templates, [Settings] DefaultLabelFileFormat
  // Where a stored database file is found now; the name itself when empty.
  std::function<QString(const QString& stored)> ResolveDatabase;
};

// What the default-value chooser is asked: the source of the button and the (column, "=",
// value) pairs chosen before the wanted column, the wanted one last.
struct TButtonValueRequest {
  QString ProgramIniFile;
  int DatabaseKind = 0;
  QString Query;
  bool IsQuery = false;
  QString ConnectionString;
  QString ConnectionTable;
  bool ColumnNamesInFirstRow = false;
  QString TableName;
  QString DatabaseFileName;
  std::vector<std::array<QString, 3>> Conditions;
  bool Filter = false;  // for the filter value rather than a column's default
};

// The columns of a file database (connection string built from the file's extension) or of a
// connection string's table or query ("{where}" read as " 1=1 "). Throws EMyException.
QStringList ButtonSourceColumns(const QString& connectionString, const QString& table, const QString& query,
                                bool isQuery);

class TfmOperatorKeyConfigForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TfmOperatorKeyConfigForm(QWidget* parent, TButtonConfigContext context);
  void LocalizeFromRes() override;

  // Fills the window from the section of the panel (not owned; kept while the window is open).
  void Configuration(TMyIniFile& ini, const QString& section);
  // The button as the window shows it.
  TPanelButton ShownButton() const;
  // True when a shown value differs from the snapshot taken after loading or saving.
  bool Changed() const { return ShownButton() != FSnapshot; }
  // True once the section has been written.
  bool Saved() const { return FSaved; }

  // Choices made in other windows; tests answer them in their place.
  std::function<std::optional<QString>(QWidget*, const QStringList& tables, const QString& selected)> ChooseTableHook;
  std::function<std::optional<bool>(QWidget*)> AskColumnNamesHook;
  TSqlQueryEditor EditQueryHook;
  std::function<std::optional<QString>(QWidget*, const QString& current)> ChooseConnectionHook;
  // The default-value chooser (ChooseButtonTableValue unless a test answers).
  std::function<std::optional<QString>(QWidget*, const TButtonValueRequest&)> ChooseValueHook;
  // A file chosen for the title, the start folder and the filter; empty when cancelled.
  std::function<QString(QWidget*, const QString& title, const QString& folder, const QString& filter)> ChooseFileHook;

  // Runs the file-database choice (asking: the column-names question and the table chooser).
  void ChooseFileDatabase(bool asking);
  // The connection-string choice of the "select database" button.
  void ChooseConnectionSource();
  void EditQuery();
  void ChooseFilterValue();
  void ChooseColumnValue();

  QTabWidget* Pages;
  QWidget* GeneralPage;
  QWidget* LabelPage;
  QWidget* DatabasePage;
  // General
  QCheckBox* VisibleChBox;
  QCheckBox* AdminChBox;
  QLabel* ShortcutLbl;
  QComboBox* ShortcutCombo;
  QGroupBox* TitleGroup;
  QPlainTextEdit* TitleMemo;
  QGroupBox* DescriptionGroup;
  QLineEdit* DescriptionEdit;
  QLabel* ActionLbl;
  QComboBox* ActionCombo;
  QGroupBox* PanelGroup;
  QLabel* SubPanelLbl;
  QComboBox* SubPanelCombo;
  QGroupBox* FontGroup;
  QLabel* FontNameLbl;
  QComboBox* FontNameCombo;
  QLabel* FontSizeLbl;
  QComboBox* FontSizeCombo;
  QLabel* FontStyleLbl;
  QComboBox* FontStyleCombo;
  QLabel* ColorLbl;
  QPushButton* ColorBtn;
  QGroupBox* PictureGroup;
  QCheckBox* PictureChBox;
  QLineEdit* PictureEdit;
  QPushButton* PictureBtn;
  QLabel* PictureLayoutLbl;
  QComboBox* PictureLayoutCombo;
  QGroupBox* ProgramGroup;
  QLabel* ProgramLbl;
  QLineEdit* ProgramEdit;
  QPushButton* ProgramBtn;
  QLabel* ParametersLbl;
  QLineEdit* ParametersEdit;
  QLabel* FolderLbl;
  QLineEdit* FolderEdit;
  QPushButton* FolderBtn;
  QLabel* WindowLbl;
  QComboBox* WindowCombo;
  // Label
  QGroupBox* LabelGroup;
  QLabel* LabelNameLbl;
  QLineEdit* LabelNameEdit;
  QPushButton* LabelNameBtn;
  QCheckBox* LabelFromDatabaseChBox;
  QLabel* LabelColumnLbl;
  QComboBox* LabelColumnCombo;
  QGroupBox* PrintGroup;
  QCheckBox* AskQuantityChBox;
  QLabel* QuantityLbl;
  QSpinBox* QuantitySpin;
  QCheckBox* AskCopiesChBox;
  QLabel* CopiesLbl;
  QSpinBox* CopiesSpin;
  QCheckBox* ConfirmChBox;
  QLabel* TabOrderLbl;
  QComboBox* TabOrderCombo;
  QCheckBox* CloseLabelChBox;
  QCheckBox* BaseConfirmChBox;
  QCheckBox* RunAfterPrintChBox;
  QCheckBox* SavePrinterChBox;
  QGroupBox* PrinterGroup;  // checkable: ask about the printer
  QLabel* DefaultPrinterLbl;
  QComboBox* DefaultPrinterCombo;
  QCheckBox* OffsetsChBox;
  // Database
  QCheckBox* DatabaseActiveChBox;
  QLabel* DatabaseKindLbl;
  QComboBox* DatabaseKindCombo;
  QCheckBox* DatabaseUpdateChBox;
  QGroupBox* FileGroup;
  QLabel* DatabaseFileLbl;
  QLineEdit* DatabaseFileEdit;
  QPushButton* DatabaseFileBtn;
  QLabel* TableLbl;
  QLabel* TableNameLbl;
  QPushButton* ChooseTableBtn;
  QGroupBox* ConnectionGroup;
  QLabel* SourceLbl;
  QLabel* SourceNameLbl;
  QLabel* ConnectionTableLbl;
  QLabel* ConnectionTableNameLbl;
  QPushButton* SelectDatabaseBtn;
  QCheckBox* QueryChBox;
  QPushButton* QueryBtn;
  QLabel* MethodLbl;
  QComboBox* MethodCombo;
  QGroupBox* FilterGroup;
  QLabel* FilterColumnLbl;
  QComboBox* FilterColumnCombo;
  QLabel* FilterValueLbl;
  QLineEdit* FilterValueEdit;
  QPushButton* FilterValueBtn;
  QCheckBox* FilterWaitChBox;
  QCheckBox* PrintAllChBox;
  QLabel* ColumnNumberLbl;
  QComboBox* ColumnNumberCombo;
  QGroupBox* ColumnGroup;
  QLabel* ColumnNameLbl;
  QComboBox* ColumnNameCombo;
  QLabel* ColumnWidthLbl;
  QSpinBox* ColumnWidthSpin;
  QCheckBox* ColumnHiddenChBox;
  QLabel* ColumnDefaultLbl;
  QLineEdit* ColumnDefaultEdit;
  QPushButton* ColumnDefaultBtn;
  QCheckBox* ColumnLockChBox;
  QGroupBox* LastColumnGroup;  // checkable: the last column as buttons
  QLabel* ColumnCountLbl;
  QLineEdit* ColumnCountEdit;
  QLabel* LinesCountLbl;
  QLineEdit* LinesCountEdit;
  QLabel* AutoNoteLbl;
  QGroupBox* QuantityGroup;  // checkable: the quantity from the database
  QLabel* QuantityFieldLbl;
  QComboBox* QuantityFieldCombo;
  QCheckBox* BackToPanelChBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 public slots:
  void accept() override;

 private:
  void BuildGeneralPage();
  void BuildLabelPage();
  void BuildDatabasePage();
  void Connect();
  void ShowButton(const TPanelButton& button);
  void FillSubPanels();
  void ApplyRules();
  void LoadColumns(bool asking);
  void LoadConnectionColumns();
  void SetColumnNames(const QStringList& names);
  void StoreColumnGroup();
  void ShowColumnGroup(int number);
  void PaintColorGlyph();
  QString RefusalText() const;
  bool Save();
  QString ColumnOf(const QComboBox* combo) const;
  void SelectColumn(QComboBox* combo, const QString& name);
  TButtonValueRequest ValueRequest() const;

  TButtonConfigContext FContext;
  TMyIniFile* FIni = nullptr;
  QString FSection;
  TPanelButton FLoaded;    // the section as read: keys the window does not show are kept from it
  TPanelButton FSnapshot;  // the shown values after loading or saving
  std::array<TPanelColumn, PanelColumnCount> FColumns;
  int FPrevColNumber = 1;
  QString FConnectionString;
  QString FQuery;
  bool FColumnNamesInFirstRow = false;
  int FFontColor = 0;
  QString FLoadedDatabaseName;
  QStringList FDataBaseColumnName;
  bool FLoading = false;
  bool FSaved = false;
};
