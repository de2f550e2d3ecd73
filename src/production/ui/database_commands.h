#pragma once
// The label window's database commands: bind the label to a database file (chosen, or dropped
// on the window), to a server or ODBC source given as a connection string, and disconnect it.
// A new source is opened and its table chosen before the label lets go of its old one: a
// source that fails to open, or a choice that is cancelled, leaves the label bound as it was.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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

class TViewDatabaseForm;

// The record choice on the label's table as a viewer: OK ("Fill") keeps the chosen record
// range and quantity fields with the label and fills its objects from the current record.
// exec shows the window (tests drive it); false when cancelled or without an open table.
bool BrowseDatabase(TMDIChild& window, TDesignerDialogs& dialogs,
                    const std::function<int(TViewDatabaseForm&)>& exec = {});

// Registers OpenDatabase, OpenODBCDatabase, CloseDatabase and BrowseDatabase with the designer.
void RegisterDatabaseCommands(TDesignerDialogs& dialogs);
