#pragma once
// The database binding of a label: the connection and the open table or query from which
// objects, quantities and copies take their values. The document owns one and hands it
// references to its database fields and the services it needs from the rest of the program,
// so this class knows nothing of the document itself.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/data_sources/sql_condition.h"

class TMyIniFile;

// The document's fields the binding reads and writes.
struct TLabelDatabaseFields {
  QString& FullDatabaseName;  // a file path, or a whole connection string ("DATA SOURCE")
  QString& ADOConnectionString;
  QString& DatabaseTableName;
  const bool& ColumnNamesInFirstRow;
  const bool& WriteToExcelEnabled;
  const QString& Query;
  const QString& QWhere;
  const bool& IsQuery;
  bool& IsFoxPro;
  bool& IsExcel;
  bool& IsDBISAM;
  const QString& LabelFileName;  // the label's own path (where its database is looked for)
  const QString& UniqueValuesDatabaseConnectionString;
  const QString& GhostDatabaseUserName;
  const QString& GhostDatabasePassword;
  bool& Modified;
};

// What the binding asks of the program. Every member may stay empty; the defaults are
// described with each.
struct TLabelDatabaseServices {
  // [DatabaseSettings] templates and SQL. Null: built-in templates only.
  const TMyIniFile* Ini = nullptr;
  // The full path of the label's database by the program's search rules, empty when it is
  // nowhere (the document passes its settings' SearchLabelDatabasePath). Default: the stored
  // path, else the label's folder.
  std::function<QString(const QString& storedPath, const QString& labelFileName)> SearchDatabasePath;
  // The three-way question after a failed opening: 6 try again, 7 disconnect and open the
  // label, 2 close the label. Default: a message box whose unattended answer is 7.
  std::function<int(const QString& message, const QString& connectionString)> ShowDatabaseError;
  // A warning box (the missing database file). Default: ShowMessageBox.
  std::function<void(const QString& caption, const QString& text)> ShowWarning;
  // The document's table chooser; empty when none is assigned.
  std::function<void()> SelectTable;
  // Diagnostic lines ("Label: Database - ...").
  std::function<void(const QString& line)> Log;
  // The stop of the label's running print, empty while none runs: a server's connect then asks
  // it (server_connect.h). Default: no stop, the connect waits as its driver does.
  std::function<std::function<bool()>()> RunningPrintStop;
};

class TLabelDatabase {
 public:
  TLabelDatabase(TLabelDatabaseFields fields, TLabelDatabaseServices services = {});
  ~TLabelDatabase();
  TLabelDatabase(const TLabelDatabase&) = delete;
  TLabelDatabase& operator=(const TLabelDatabase&) = delete;

  TLabelDatabaseServices& Services() { return FServices; }

  // Binds the source named by FullDatabaseName. False only when the user chose to close the
  // label. Errors of the query (OpenQuery) are not caught.
  bool LoadDatabase();
  // Replaces the dataset with the label's query (or [DatabaseSettings] SQL) and opens it.
  // Throws EMyException.
  void OpenQuery();
  // Closes the dataset and the connection, keeping both and every setting.
  void CloseDatabase();
  // Reads the open dataset afresh from its source (a data file read into memory is read
  // again) and goes back to the record number it was on, kept inside the table. Throws
  // EMyException when the source cannot be read; the rows read before then stay.
  void ReopenTable();
  // Drops the dataset and the connection, empties the database name, table and connection
  // string and marks the label modified.
  void DisconnectDatabase();
  void SetDatabaseName(const QString& name) { F.FullDatabaseName = name; }
  // Conditions from outside the label (the record window of an operator button) that narrow
  // the label's query beside its own condition: each field equal to (or LIKE) its value, the
  // names quoted by the connection and the values bound, never SQL text. They take effect at
  // the next OpenQuery; none leaves the label's own condition alone.
  void SetBoundConditions(QList<TFieldValue> conditions) { FBoundConditions = std::move(conditions); }
  const QList<TFieldValue>& BoundConditions() const { return FBoundConditions; }
  // Makes sure the unique-values connection exists and is open; gives its Qt SQL connection
  // name. Throws EMyException.
  QString OpenUniqueValuesConnection();

  // The connection string the last LoadDatabase built or took (empty when none).
  QString ConnectionString() const { return FConnectionString; }
  TMyADOConnection* Connection() const { return FADOConn.get(); }
  TLabelDataSet* Table() const { return FTable.get(); }
  // True when a dataset exists and is open.
  bool TableActive() const { return FTable && FTable->Active(); }
  // The current record's text of a field; nothing without an open dataset or such a field.
  std::optional<QString> CurrentRecordField(const QString& field) const;

 private:
  enum TDialogAnswer { daRetry = 6, daDisconnect = 7, daCloseLabel = 2 };
  int AskAfterError(const QString& message);
  // After a failed opening answered other than "try again": disconnects and goes on (true), or
  // for "close the label" lets go of the connection and keeps the binding as it was (false).
  bool GiveUpOpening(int answer);
  void LogLine(const QString& line);
  // Lets a connect the next opening makes ask the running print's stop, when one runs.
  void AskRunningPrintStop(TMyADOConnection& connection) const;
  QString SearchDatabasePath(const QString& storedPath);

  TLabelDatabaseFields F;
  TLabelDatabaseServices FServices;
  std::unique_ptr<TMyADOConnection> FADOConn;
  std::unique_ptr<TLabelDataSet> FTable;
  std::unique_ptr<TMyADOConnection> FUniqueValuesADOConnection;
  QString FConnectionString;
  QList<TFieldValue> FBoundConditions;
};

// Every "{where}" (any case) replaced by where, or by " 1=1 " when where is empty.
QString ApplyLabelWhereClause(const QString& sql, const QString& where);
