#pragma once
// The program's database connection. It keeps the connection string exactly as the program
// set it and reaches the source through Qt SQL: a SQLite file directly, a server through its
// driver, and a file source (delimited text, workbook) through an in-memory SQLite database
// into which each table is read when it is first opened.

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "document/data_sources/data_source_target.h"

class TMyIniFile;

// The characters that enclose an identifier in a source's SQL.
struct TIdentifierQuotes {
  QString Prefix;
  QString Suffix;
};

// The quotes [DatabaseSettings] ODBCDelimitingChar asks for: none when the key is absent;
// "[" pairs with "]", any other text serves as both, an empty value means no quotes at all.
std::optional<TIdentifierQuotes> ReadIdentifierQuotesOverride(const TMyIniFile* ini);
TIdentifierQuotes IdentifierQuotesFromSetting(const QString& value);

class TMyADOConnection {
 public:
  // Given a path a connection string names that does not exist here (a Windows path, a
  // moved file), gives the path where it is found now, or an empty text.
  using TPathResolver = std::function<QString(const QString& storedPath)>;

  TMyADOConnection();
  ~TMyADOConnection();
  TMyADOConnection(const TMyADOConnection&) = delete;
  TMyADOConnection& operator=(const TMyADOConnection&) = delete;

  // Stores the text and reads what it asks for; closes an open connection first. Throws
  // EMyException when the string cannot be read or names a source not supported yet (the
  // text stays stored, as the program set it).
  void SetMyConnectionString(const QString& value);
  QString GetMyConnectionString() const { return FMyConnectionString; }
  const TDataSourceTarget& Target() const { return FTarget; }

  void SetPathResolver(TPathResolver resolver) { FResolver = std::move(resolver); }

  // Quotes that replace the driver's for a source reached through a driver (a SQLite file, a
  // server, an ODBC data source): some ODBC drivers report quotes their SQL does not take.
  // Sources read into memory keep SQLite's quotes: the override is meant for the driver.
  void SetIdentifierQuotesOverride(std::optional<TIdentifierQuotes> quotes) { FQuotesOverride = std::move(quotes); }
  // The quotes identifiers get on this connection: the override when one is set and applies,
  // else the driver's ("\"" before the connection is open).
  TIdentifierQuotes GetQuotedChars() const;

  // Asked while a server is connected to (server_connect.h): a stop ends the wait within a
  // tenth of a second, and Open throws saying so. Without one a server's connect waits as its
  // driver does, on the calling thread.
  void SetStopRequest(std::function<bool()> stopRequest) { FStopRequest = std::move(stopRequest); }

  // How long one statement on a SQLite file waits while another connection holds the file
  // (SQLite's busy timeout; Qt's five seconds unless set). A caller that retries in short steps
  // asks its stop between them. Set before Open.
  void SetSQLiteBusyTimeout(int milliseconds) { FSQLiteBusyTimeoutMs = milliseconds; }

  // Connects. Throws EMyException: a missing file, a file that is not a database, a driver
  // that is not installed, the server's refusal, a stop while a server was connected to.
  void Open();
  void Close();
  bool Connected() const;
  // The name of the Qt SQL connection (QSqlDatabase::database) while it is open.
  QString ConnectionName() const { return FConnectionName; }

  // The Qt SQL connection (for the label's queries and formulas); invalid until Open.
  QSqlDatabase Database() const;

  // Makes a table ready to be read and gives its name quoted for this connection's SQL.
  // File sources read the file or sheet now. Throws EMyException for a name that cannot be
  // quoted safely, a missing file or sheet, a file that cannot be read.
  QString PrepareTable(const QString& tableName);

  // Quotes an identifier by the driver's rule (or the override's) after refusing names that
  // hold quote characters, brackets or control characters (one enclosing pair of [], "", ``
  // or '' is taken off first: names stored by other programs come that way). With the quotes
  // switched off only plain names (letters, digits, "_", "$", "#", ".") pass: anything else
  // would change what the SQL does.
  QString QuoteIdentifier(const QString& name) const;

  // Refuses a write into a source read into memory (text files, workbooks, dBase, Access):
  // it would be lost with the copy. Throws EMyException saying the database is read-only here.
  void CheckWritable() const;

  // Tables and views of the source (system tables too when asked); the files of a text
  // folder; a workbook's sheets as "Name$" (a workbook without sheets throws, saying so).
  // Opens the connection when it is closed.
  void GetTableNames(QStringList& list, bool systemTables);

 private:
  QString ResolveExisting(const QString& path, bool folder) const;
  QString TextFileOfTable(const QString& tableName) const;

  QString FMyConnectionString;
  TDataSourceTarget FTarget;
  bool FHasTarget = false;
  TPathResolver FResolver;
  QString FConnectionName;
  QString FResolvedPath;    // the file or folder found by Open
  QSet<QString> FImported;  // tables of a file source already read
  std::optional<TIdentifierQuotes> FQuotesOverride;
  std::function<bool()> FStopRequest;
  int FSQLiteBusyTimeoutMs = -1;  // -1: the driver's own
};

// One enclosing pair of [], "", `` or '' taken off; the name unchanged otherwise.
QString StripIdentifierQuotes(const QString& name);
// True when the name holds no quote character, bracket or control character and is not empty.
bool IsSafeIdentifier(const QString& name);
