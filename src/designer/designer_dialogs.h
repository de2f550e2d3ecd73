#pragma once
// Every question and dialog the main window and the label windows ask goes through one
// object of this class, so the designer runs without a user (tests, headless runs) and the
// dialogs that are built as windows of their own plug in without touching the designer.
//
// The plain questions (message boxes, file choices, a line of input) are virtual: the base
// class asks with Qt's standard dialogs and the program's message boxes; tests derive and
// answer. The property and setup dialogs are looked up by kind: a dialog registered with
// Register runs; a kind nobody registered is not available, and the command that needs it
// is shown disabled.
//
// The property dialog of an object (TDesignerDialog::ObjectSetup) is looked up once more by
// the object's kind: each kind's dialog registers with RegisterObjectSetup at start-up, in
// any order. An object whose kind has no dialog keeps its defaults when it is drawn, and its
// Properties command (menu, Return, double click, inspector) is off.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/user_messages.h"

class ILabelOptionsPage;
class IThObjectModel;
class QWidget;
class TMDIChild;
class TThermalObject;

// The dialogs that are windows of their own.
enum class TDesignerDialog {
  LabelOptions,     // label size, media, printer (also right after a new label is made)
  PrinterOptions,   // the defined printers
  Users,            // users setup
  UserLogout,       // log out and in again
  Parameters,       // call parameters
  ProgramSettings,  // program options
  OperatorSetup,    // operator panel designer
  SaveToLogSetup,   // print-log settings
  // archive settings (the second log, without a file name of its own)
  SaveToArchiveSetup,
  Print,             // the print dialog and run
  MoveAll,           // move every object
  Align,             // align the selection
  RotateLabel,       // turn the label
  ObjectsOrder,      // list of objects in drawing order
  ObjectsInspector,  // object inspector
  Grid,              // design grid
  Pictogram,         // insert a pictogram
  OpenDatabase,      // bind the label to a database file
  OpenODBCDatabase,  // bind the label to an ODBC source
  CloseDatabase,     // disconnect the label's database
  BrowseDatabase,    // database grid window
  DatabaseTable,     // another table of the label's source
  DatabaseQuery,     // the label's SQL query in the SQL editor
  StartDatabase,     // print the labels the records of the start database name
  ReportError,       // support e-mail
  About,             // about box
  ObjectSetup,       // the property dialog of the object kind (the object is given)
  StartWindow,       // the start window of the start-up sequence
  BandWizard,        // the new-label wizard for a ribbon
  OperatorPanel,     // operator mode on the last operator panel
};

// What a dialog works on: the active label window (may be null) and, for object dialogs,
// the object.
struct TDesignerDialogContext {
  QWidget* Owner = nullptr;
  TMDIChild* Window = nullptr;
  TThermalObject* Object = nullptr;
  // PrinterOptions: the name of the printer to show first on the way in, the name of the
  // printer current when the dialog closed on the way out (empty: none). May be null.
  QString* PrinterName = nullptr;
  // OpenDatabase: the file to bind (a file dropped on the window); empty: the file is asked for.
  QString FileName{};
};

// A registered dialog; true when the user confirmed it.
using TDesignerDialogRunner = std::function<bool(const TDesignerDialogContext&)>;

// The object kinds as their property dialogs tell them apart.
enum class TObjectSetupKind {
  None,       // no model, or a kind the designer does not know
  Line,       // a line model (also a rectangle model, so it is tested first)
  Rectangle,  // a rectangle frame
  Text,       // a printer-font text with its optional counter
  DateTime,   // a date or time field filled by the printer's clock
  TextTT,     // a TrueType or rich text
  Barcode,    // a barcode or RFID tag
  Picture,    // a picture from a file or a database field
  Pictogram,  // a hazard pictogram (a picture model marked as pictogram)
};

// The kind of a model's dialog: lines before rectangles, date fields and counters before
// plain printer-font texts, pictograms apart from pictures.
TObjectSetupKind ObjectSetupKindOf(const IThObjectModel* model);

// A file choice: caption, filters in Qt's form ("Labels (*.vlx)"), the filter chosen first
// (0-based), start folder and file name, and the default suffix for a name typed without one
// (in a save choice it follows the filter the user picks).
struct TFileDialogRequest {
  QString Caption;
  QStringList Filters;
  int FilterIndex = 0;
  QString Folder;
  QString FileName;
  QString DefaultSuffix;
};

// The answer of a save choice: the file and the filter it was chosen with (0-based).
struct TSaveFileChoice {
  QString FileName;
  int FilterIndex = 0;
};

// A value's link to a database field: the field, a constant workbook row (when used) and
// whether the printed value is written back to the record.
struct TDatabaseFieldLink {
  QString Field;
  QString ConstantExcelRow;
  bool ConstantExcelRowEnabled = false;
  bool SaveToDatabase = false;
};

struct TSaveToLogSettings;

// A page another module adds to the label options dialog (the scale page): made afresh for
// each showing of the dialog, with that dialog's page area as the parent.
using TLabelOptionsPageFactory = std::function<std::unique_ptr<ILabelOptionsPage>(QWidget* parent)>;
// The print-log settings editor: edits the settings in place; labelMode for a label's own
// settings (not the program's), whose loggable objects are those of window. True when confirmed.
using TSaveToLogEditor =
    std::function<bool(QWidget* owner, TMDIChild* window, TSaveToLogSettings& settings, bool labelMode)>;

class TDesignerDialogs {
 public:
  virtual ~TDesignerDialogs() = default;

  virtual TModalResult MessageBox(QWidget* owner, const TMessageBoxRequest& request);
  // Shows the exception being handled; call only inside a catch block.
  virtual void ShowCurrentError(QWidget* owner);
  // The chosen files (several may be chosen); empty when cancelled.
  virtual QStringList ChooseFilesToOpen(QWidget* owner, const TFileDialogRequest& request);
  // The chosen file; none when cancelled.
  virtual std::optional<TSaveFileChoice> ChooseFileToSave(QWidget* owner, const TFileDialogRequest& request);
  // One line of input; none when cancelled.
  virtual std::optional<QString> InputQuery(QWidget* owner, const QString& caption, const QString& prompt,
                                            const QString& value);

  // The field choosers of the object dialogs. A field of the window's open table, current
  // one given; none when cancelled or without an open table. The base asks AskDatabaseField.
  virtual std::optional<QString> SelectDatabaseField(QWidget* owner, TMDIChild* window, const QString& field);
  // Edits a value's database link; true when confirmed. The base chooses the field and keeps
  // the other three values.
  virtual bool EditDatabaseFieldLink(QWidget* owner, TMDIChild* window, TDatabaseFieldLink& link);
  // The field dialog of the database windows installs itself here at start-up; until then
  // (and in tests that install none) the base question above is asked.
  using TFieldChooser = std::function<std::optional<QString>(QWidget*, TMDIChild*, const QString&)>;
  using TFieldLinkEditor = std::function<bool(QWidget*, TMDIChild*, TDatabaseFieldLink&)>;
  void InstallFieldChoosers(TFieldChooser select, TFieldLinkEditor edit) {
    FFieldChooser = std::move(select);
    FFieldLinkEditor = std::move(edit);
  }

  // The question after a label window's database failed to open: 6 try again, 7 go on
  // without it, 2 close the label. The database windows install their dialog at start-up;
  // without one the binding asks in a message box.
  using TDatabaseErrorQuestion =
      std::function<int(QWidget* owner, const QString& message, const QString& connectionString)>;
  void SetDatabaseErrorQuestion(TDatabaseErrorQuestion question) { FDatabaseErrorQuestion = std::move(question); }
  const TDatabaseErrorQuestion& DatabaseErrorQuestion() const { return FDatabaseErrorQuestion; }

  void Register(TDesignerDialog kind, TDesignerDialogRunner runner);
  // For ObjectSetup: true when any object kind has a dialog.
  bool Has(TDesignerDialog kind) const;
  // Runs a registered dialog; false (nothing shown) for a kind nobody registered. ObjectSetup
  // runs the dialog of the object's kind, else one registered for every kind with Register.
  bool Run(TDesignerDialog kind, const TDesignerDialogContext& context);

  // Pages of the label options dialog, in the order registered; none at first.
  void RegisterLabelOptionsPage(TLabelOptionsPageFactory factory);
  const std::vector<TLabelOptionsPageFactory>& LabelOptionsPages() const { return FLabelOptionsPages; }

  // The print-log settings editor, installed by the module that has it; the label options
  // dialog's print-log button stays disabled without one.
  void SetSaveToLogEditor(TSaveToLogEditor editor) { FSaveToLogEditor = std::move(editor); }
  bool HasSaveToLogEditor() const { return static_cast<bool>(FSaveToLogEditor); }
  // False (nothing shown, nothing changed) without an editor.
  virtual bool EditSaveToLogSettings(QWidget* owner, TMDIChild* window, TSaveToLogSettings& settings, bool labelMode);

  // The property dialog of one object kind.
  void RegisterObjectSetup(TObjectSetupKind kind, TDesignerDialogRunner runner);
  // True when the object's kind has a property dialog (its own, or one for every kind).
  bool HasObjectSetup(const TThermalObject* object) const;

 private:
  const TDesignerDialogRunner* ObjectSetupRunner(const TThermalObject* object) const;

  std::map<TDesignerDialog, TDesignerDialogRunner> FRunners;
  std::map<TObjectSetupKind, TDesignerDialogRunner> FObjectSetupRunners;
  std::vector<TLabelOptionsPageFactory> FLabelOptionsPages;
  TSaveToLogEditor FSaveToLogEditor;
  TFieldChooser FFieldChooser;
  TFieldLinkEditor FFieldLinkEditor;
  TDatabaseErrorQuestion FDatabaseErrorQuestion;
};
