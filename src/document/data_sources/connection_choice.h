#pragma once
// What the connection dialog asks for, and the connection string it gives: a unixODBC data
// source ("DSN=...;UID=...;PWD=..."), a PostgreSQL or MySQL server ("Provider=QPSQL;Data
// Source=host;Port=...;Initial Catalog=...;User ID=...;Password=..."), or a database file
// (the file templates of connection_string.h, or "Provider=QSQLITE" for a SQLite file).
// Values that hold ";", quotes or outer blanks are quoted, so no value adds an item.

#include <QString>
#include <QStringList>

class TMyIniFile;

enum class TConnectionKind { OdbcDataSource, PostgreSQL, MySQL, File };

struct TConnectionChoice {
  TConnectionKind Kind = TConnectionKind::OdbcDataSource;
  QString DataSourceName;  // ODBC
  QString Host;            // servers: a host name, an address, or a Unix socket folder
  int Port = 0;            // servers: 0 for the driver's default
  QString Database;        // servers
  QString User;            // ODBC and servers
  QString Password;        // ODBC and servers
  QString FileName;        // File
};

// The connection string; empty when a required part (data source name, host and database,
// file name) is missing. A file without a template of its own gives empty as well. Throws
// EMyException when an INI template does not fit its arguments.
QString BuildChoiceConnectionString(const TConnectionChoice& choice, const TMyIniFile* ini);

// The choice a stored connection string stands for, to start the dialog from; an ODBC data
// source with an empty name for text it does not recognise. Never throws.
TConnectionChoice ReadConnectionChoice(const QString& connectionString);

// The data sources unixODBC knows: the sections of the user's odbc.ini ($ODBCINI, else
// ~/.odbc.ini) and of the system's ($ODBCSYSINI/odbc.ini, else /etc/odbc.ini), sorted, each
// once.
QStringList OdbcDataSourceNames();
// The section names of one odbc.ini text, without "ODBC Data Sources" and "ODBC".
QStringList OdbcIniSectionNames(const QString& iniText);
