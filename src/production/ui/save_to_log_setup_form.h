#pragma once
// The print-log settings dialog: whether and where a line about each print is written (a text
// file, a database table or both) and which items it holds, in which columns. It edits a copy
// of a settings record: the label's own, or the program's log or archive (global mode, which
// also writes the program INI file on OK).

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/ui/localized_form.h"
#include "production/ui/save_to_log_setup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMyIniFile;

// The tables of a log database and the columns of one of its tables. Throw EMyException, also
// for a source read into memory (text files, workbooks, dBase, Access): it is read-only here.
QStringList LogDatabaseTables(const QString& connectionString);
QStringList LogTableColumns(const QString& connectionString, const QString& table);

class TSaveToLogSetupForm : public TLocalizedForm {
  Q_OBJECT

 public:
  TSaveToLogSetupForm(QWidget* parent, const TSaveToLogSettings& settings, bool global, const QString& sectionName,
                      const std::vector<TLogLabelObject>& labelObjects, TMyIniFile* ini);
  void LocalizeFromRes() override;

  const TSaveToLogSettings& Settings() const { return FSettings; }
  const TLogSetupLists& Lists() const { return FLists; }

  // The name of an object added by name; none when cancelled (tests answer it).
  std::function<std::optional<QString>()> AskObjectName;
  // Uses another database: its connection string, or none when cancelled (the connection
  // dialog unless a test answers).
  std::function<std::optional<QString>()> ChooseDatabase;
  // The log file chosen from the shown name; none when cancelled (a file dialog unless a test
  // answers).
  std::function<std::optional<QString>(const QString& shown)> ChooseLogFile;

  QCheckBox* SavingEnabled;
  QGroupBox* SaveToTextGroupBox;
  QGroupBox* FilenameGroupBox;
  QLineEdit* LogFilename;
  QPushButton* LogFilenameBtn;
  QGroupBox* ValuesSeparatingGroupBox;
  QCheckBox* GlobalFilename;
  QLineEdit* DividingCharEdit;
  QLineEdit* DelimitingCharEdit;
  QCheckBox* WriteColumnHeader;
  QGroupBox* DatabaseGroupBox;
  QLabel* DatabaseNameLbl;
  QPushButton* SelectDatabaseBtn;
  QComboBox* TableCombo;
  QListWidget* ComponentsListBox;
  QListWidget* LogListBox;
  QListWidget* FieldsListBox;
  QListWidget* LoggedFieldsListBox;
  QLabel* ComponentsLbl;  // the headings of the four lists
  QLabel* LogLbl;
  QLabel* DatabaseFieldsLbl;
  QLabel* LinkedFieldsLbl;
  QPushButton* AddComponentBtn;
  QPushButton* RemoveComponentBtn;
  QPushButton* ToTopBtn;
  QPushButton* UpBtn;
  QPushButton* DownBtn;
  QPushButton* ToBottomBtn;
  QPushButton* AddFieldBtn;
  QPushButton* RemoveFieldBtn;
  QPushButton* FieldsUpBtn;
  QPushButton* FieldsDownBtn;
  QPushButton* FieldsToTopBtn;
  QPushButton* FieldsToBottomBtn;

  void AddComponent();
  void RemoveComponent();
  void MoveLogged(int by);
  void MoveLoggedToEnd(bool toTop);  // the chosen item to the top or the bottom of the list
  void AddField();
  void RemoveField();
  void MoveField(int by);
  void MoveFieldToEnd(bool toTop);  // the chosen column to the top or the bottom of the list

 public slots:
  void accept() override;

 private:
  QString ItemText(const TLogItem& item) const;
  void ShowLists();
  void ChooseTable(const QString& table);
  // Label mode: the edit follows the global-file-name box, showing the program's global log
  // name while it is ticked and the label's own name otherwise; each keeps what was typed.
  void FollowGlobalFilenameBox(bool ticked);

  TSaveToLogSettings FSettings;
  bool FGlobal;
  QString FSection;
  TMyIniFile* FIni;
  TLogSetupLists FLists;
  QString FConnectionString;
  QString FOwnFilename;     // label mode: the label's own log name as last shown or typed
  QString FGlobalFilename;  // label mode: the global log name as last shown or typed
};

// The objects of a label window that can be logged: texts (counters and dates included),
// TrueType texts and barcodes, in the window's order.
class TMDIChild;
std::vector<TLogLabelObject> LabelLogObjects(const TMDIChild& window);

// Registers the program's print-log settings (TDesignerDialog::SaveToLogSetup) and the label's
// own (the label options dialog's print-log button).
class TDesignerDialogs;
void RegisterSaveToLogSetup(TDesignerDialogs& dialogs);
