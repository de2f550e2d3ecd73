#pragma once
// The label window's database commands: bind the label to a database file (chosen, or dropped
// on the window), to a server or ODBC source given as a connection string, and disconnect it.
// A new source is opened and its table chosen before the label lets go of its old one: a
// source that fails to open, or a choice that is cancelled, leaves the label bound as it was.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "production/ui/sql_editor_form.h"

class QWidget;
class TDesignerDialogs;
class TMDIChild;
class TMyADOConnection;
class TMyIniFile;

// What the commands ask the user; the windows by default, tests answer themselves.
struct TDatabaseCommandQuestions {
  std::function<std::optional<bool>(QWidget*)> ColumnNamesInFirstRow;  // none: cancelled
  std::function<bool(QWidget*)> IsFoxPro;                              // the .DBF question
  std::function<int(QWidget*, const QString& message, const QString& connectionString)> DatabaseError;  // 6 retry
  std::function<std::optional<QString>(QWidget*, const QStringList& tables)> ChooseTable;
  std::function<void(QWidget*, const QString& text)> Warning;
  TSqlQueryEditor EditQuery;  // the SQL editor; false when cancelled
};
TDatabaseCommandQuestions DefaultDatabaseCommandQuestions(TDesignerDialogs& dialogs);

// The extensions a label binds (upper-cased, with the dot).
bool IsDatabaseFileExtension(const QString& upperExtension);

// Binds the window's label to the file; with an empty name the file is asked for. True when
// the label was bound afresh.
bool OpenDatabaseFile(TMDIChild& window, const QString& fileName, const TDatabaseCommandQuestions& questions);

// Binds the window's label to a connection string (server, ODBC source, or any string the
// database layer reads); true when bound afresh.
bool OpenConnectionString(TMDIChild& window, const QString& connectionString,
                          const TDatabaseCommandQuestions& questions);

// Chooses another table of the source the label reads (the string it was bound by, or the file
// it reads), reopened on a connection of its own; a label that read a query reads the chosen
// table instead. A dBase or text file that is its own table gives way to the chosen file of
// its folder. True when bound afresh; a label without a source is told so.
bool ChooseLabelTable(TMDIChild& window, const TDatabaseCommandQuestions& questions);

// The label's query in the SQL editor, started from the query it reads, else from one that
// reads its whole table. OK with a text binds the label to that query; OK with nothing but
// blanks returns it to its table. A query that fails to open leaves the label as it was.
bool EditLabelQuery(TMDIChild& window, const TDatabaseCommandQuestions& questions);

class TViewDatabaseForm;

// The record choice on the label's table as a viewer: OK ("Fill") keeps the chosen record
// range and quantity fields with the label and fills its objects from the current record.
// exec shows the window (tests drive it); false when cancelled or without an open table.
bool BrowseDatabase(TMDIChild& window, TDesignerDialogs& dialogs,
                    const std::function<int(TViewDatabaseForm&)>& exec = {});

// Registers OpenDatabase, OpenODBCDatabase, CloseDatabase, BrowseDatabase, DatabaseTable
// and DatabaseQuery with the designer.
void RegisterDatabaseCommands(TDesignerDialogs& dialogs);
