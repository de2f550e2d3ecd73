#pragma once
// What a connection string asks for, in the terms of the readers and Qt SQL drivers we have.
// Connection strings come from label files written on other systems (OLE DB providers,
// ODBC data sources) and from the templates of connection_string.h; this module turns them
// into one of the source kinds below or refuses them with a clear message.

#include <QString>

enum class TDataSourceKind {
  SQLiteFile,  // a SQLite database file (QSQLITE)
  TextFolder,  // delimited text files of a folder; each file is a table
  TextFile,    // one delimited text file, the only table
  Workbook,    // a .xls/.xlsx workbook; each sheet is a table ("Sheet1$")
  DbfFolder,   // dBase/FoxPro tables of a folder; each .dbf file is a table
  AccessFile,  // an Access database (.mdb, .accdb) read by the Access reader
  Server,      // a Qt SQL driver on a server or ODBC data source
};

struct TDataSourceTarget {
  TDataSourceKind Kind = TDataSourceKind::SQLiteFile;
  QString Path;           // file or folder as the string names it (may be a Windows path)
  bool HasHeader = true;  // text and workbooks: the first row names the columns
  QChar Delimiter;        // text: the field delimiter; null when it is to be detected
  // Server sources.
  QString Driver;        // "QODBC", "QPSQL", "QMYSQL", "QSQLITE"
  QString DatabaseName;  // database, or the whole ODBC connection string for QODBC
  QString HostName;
  int Port = -1;
  QString UserName;
  QString Password;
  // QPSQL from a keyword list apart by blanks: its other libpq keywords ("sslmode='require'",
  // "options='-c search_path=logs'"), quoted, apart by ";", as the driver's connect options.
  QString ConnectOptions;
};

// Throws EMyException naming the kind when the string asks for a source that is not
// supported yet (Paradox, SQL Server providers ...) or cannot be read; the message lists the
// kinds that are read here.
TDataSourceTarget TranslateConnectionString(const QString& connectionString);

// True for the kinds read into an in-memory database when a table is opened: they refuse
// writes, which would be lost with the copy.
bool IsMemorySourceKind(TDataSourceKind kind);

// True when the file starts with the SQLite database header.
bool IsSQLiteFile(const QString& fileName);
