/*
 * Connects a label to its data through Qt SQL. SQLite files and servers are opened by their own
 * driver, while text, workbook, Access and dBase sources get an empty in-memory SQLite database
 * into which PrepareTable imports a table when it is first asked for. SetMyConnectionString
 * translates the connection string into FTarget, Open connects by it, and QuoteIdentifier makes a
 * name fit for SQL. FImported holds the tables already loaded and lives no longer than the
 * connection.
 */
#include "document/data_sources/my_ado_connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>

#include "base/credential_mask.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "app/workbook_sheet.h"
#include "document/data_sources/access_file.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/data_source_texts.h"
#include "document/data_sources/dbf_table.h"
#include "document/data_sources/delimited_text.h"
#include "document/data_sources/memory_import.h"
#include "document/data_sources/server_connect.h"
#include "platform/folders.h"

namespace {

// Qt registers connections by name for the whole process, and adding a name again replaces the
// earlier connection. The atomic counter keeps the names apart across threads too.
QString NewConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("vl_label_db_%1").arg(++counter);
}

bool IsMemorySource(TDataSourceKind kind) { return IsMemorySourceKind(kind); }

// A data file that is not there, or that is there as something no reader can read: a folder,
// or a pipe, device or socket (reading one would wait for a writer for ever).
[[noreturn]] void ThrowFileNotFound(const QString& name) { throw EMyException(MissingDataFileText(name)); }

// The driver's words, passwords masked.
[[noreturn]] void ThrowCannotOpen(const QString& error) {
  throw EMyException(error.isEmpty() ? QStringLiteral("The database cannot be opened") : MaskCredentials(error));
}

}  // namespace

// Takes off one matching pair: [Stock] gives Stock, while [Stock without its closing bracket stays
// as it is. The length test keeps a lone quote from counting as both ends.
QString StripIdentifierQuotes(const QString& name) {
  if (name.size() >= 2) {
    const QChar first = name.front(), last = name.back();
    if ((first == u'[' && last == u']') || (first == u'"' && last == u'"') || (first == u'`' && last == u'`') ||
        (first == u'\'' && last == u'\''))
      return name.mid(1, name.size() - 2);
  }
  return name;
}

// Quotes, brackets and control characters are refused, not escaped. Blanks and dots within a name
// pass, as file and sheet names often hold them.
bool IsSafeIdentifier(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  for (const QChar c : name)
    if (c == u'"' || c == u'\'' || c == u'`' || c == u'[' || c == u']' || c.unicode() < 0x20 || c.unicode() == 0x7F)
      return false;
  return true;
}

// Only "[" closes with a different character; another value, even an empty one, serves on both
// sides.
TIdentifierQuotes IdentifierQuotesFromSetting(const QString& value) {
  if (value == QLatin1String("[")) return {QStringLiteral("["), QStringLiteral("]")};
  return {value, value};
}

// A missing key and an empty one differ: the first gives no override, the second a pair of empty
// quotes.
std::optional<TIdentifierQuotes> ReadIdentifierQuotesOverride(const TMyIniFile* ini) {
  const QString section = QStringLiteral("DatabaseSettings"), key = QStringLiteral("ODBCDelimitingChar");
  if (!ini || !ini->ValueExists(section, key)) return std::nullopt;
  return IdentifierQuotesFromSetting(ini->ReadString(section, key, QString()));
}

namespace {

// Letters and digits of any script pass, with _ $ # and the dot. QuoteIdentifier asks this of a
// name when the prefix is empty, where a blank or semicolon would be read as SQL.
bool IsPlainIdentifier(const QString& name) {
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.')) return false;
  return !name.isEmpty();
}

}  // namespace

TMyADOConnection::TMyADOConnection() : FConnectionName(NewConnectionName()) {}

TMyADOConnection::~TMyADOConnection() { Close(); }

void TMyADOConnection::SetMyConnectionString(const QString& value) {
  Close();
  FMyConnectionString = value;
  // Should the translation throw, FHasTarget is still false, so Open tries the new text again
  // instead of connecting by the old target.
  FHasTarget = false;
  FTarget = TranslateConnectionString(value);
  FHasTarget = true;
}

// The path itself is tried first, then what FResolver offers for it, which must also be of the
// wanted sort. An empty result means not found, and the caller decides whether that is an error.
QString TMyADOConnection::ResolveExisting(const QString& path, bool folder) const {
  // A file is a regular file: a pipe or device would block the reader.
  const auto fits = [folder](const QFileInfo& info) { return folder ? info.isDir() : info.isFile(); };
  const QFileInfo info(path);
  if (fits(info)) return info.absoluteFilePath();
  if (FResolver) {
    const QString found = FResolver(path);
    const QFileInfo other(found);
    if (!found.isEmpty() && fits(other)) return other.absoluteFilePath();
  }
  return QString();
}

void TMyADOConnection::Open() {
  if (Connected()) return;
  if (!FHasTarget) SetMyConnectionString(FMyConnectionString);
  // A connection may be registered without being open; closing it frees the name and empties the
  // import list before the new start.
  Close();
  FResolvedPath.clear();
  QString driver = QStringLiteral("QSQLITE");
  QString databaseName = QStringLiteral(":memory:");
  switch (FTarget.Kind) {
    case TDataSourceKind::SQLiteFile:
      FResolvedPath = ResolveExisting(FTarget.Path, false);
      if (FResolvedPath.isEmpty()) ThrowFileNotFound(FTarget.Path);
      // SQLite reads a file only at the first statement, so without this check a wrong file would
      // seem to open.
      if (!IsSQLiteFile(FResolvedPath))
        throw EMyException(QStringLiteral("%1: not a SQLite database").arg(FResolvedPath));
      databaseName = FResolvedPath;
      break;
    case TDataSourceKind::TextFolder:
    case TDataSourceKind::DbfFolder:
      // The folder may be gone while its files are found elsewhere: tables are looked up one
      // by one (TextFileOfTable).
      FResolvedPath = ResolveExisting(FTarget.Path, true);
      break;
    case TDataSourceKind::TextFile:
    case TDataSourceKind::Workbook:
    case TDataSourceKind::AccessFile:
      FResolvedPath = ResolveExisting(FTarget.Path, false);
      if (FResolvedPath.isEmpty()) ThrowFileNotFound(FTarget.Path);
      // A file that is no Access database (or is cut short) fails when it is opened, not
      // later when a table is read.
      if (FTarget.Kind == TDataSourceKind::AccessFile) CheckAccessFile(FResolvedPath);
      break;
    case TDataSourceKind::Server:
      driver = FTarget.Driver;
      databaseName = FTarget.DatabaseName;
      if (!QSqlDatabase::isDriverAvailable(driver))
        throw EMyException(QStringLiteral("The database driver %1 is not installed").arg(driver));
      break;
  }
  if (FTarget.Kind == TDataSourceKind::Server && FStopRequest) {
    // A fresh name each time: a connect given up at a stop keeps its own until it ends.
    const QString name = NewConnectionName();
    QString error;
    if (!OpenServerConnection(FTarget, name, FStopRequest, error)) ThrowCannotOpen(error);
    // The new name is taken only after success. Until then FConnectionName is the one closed
    // above, so Connected stays false.
    FConnectionName = name;
    return;
  }
  {
    // The handle lives in this inner block because Qt wants no handle left when a connection is
    // removed.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, FConnectionName);
    if (FTarget.Kind == TDataSourceKind::Server)
      SetServerParameters(db, FTarget);
    else
      db.setDatabaseName(databaseName);
    // A negative timeout leaves the driver's default, while 0 is passed on.
    if (FTarget.Kind == TDataSourceKind::SQLiteFile && FSQLiteBusyTimeoutMs >= 0)
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(FSQLiteBusyTimeoutMs));
    if (!db.open()) {
      // The order matters: the text is copied while the handle still exists, then the handle is
      // let go, and then the name can be removed.
      const QString error = db.lastError().text();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(FConnectionName);
      ThrowCannotOpen(error);
    }
  }
}

void TMyADOConnection::Close() {
  // The imported tables vanish with the in-memory database. A name left here would make
  // PrepareTable skip an import that is needed again.
  FImported.clear();
  if (!QSqlDatabase::contains(FConnectionName)) return;
  {
    // With false Qt does not open a closed connection just to have it closed again. The block ends
    // the handle's life before the name is removed.
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(FConnectionName);
}

bool TMyADOConnection::Connected() const {
  // By default Qt opens the connection it is asked for, and the question would then change its own
  // answer; hence false.
  return QSqlDatabase::contains(FConnectionName) && QSqlDatabase::database(FConnectionName, false).isOpen();
}

QSqlDatabase TMyADOConnection::Database() const {
  return QSqlDatabase::contains(FConnectionName) ? QSqlDatabase::database(FConnectionName, false) : QSqlDatabase();
}

TIdentifierQuotes TMyADOConnection::GetQuotedChars() const {
  // An override is meant for the source's own database; imported tables live in SQLite and take
  // its double quotes.
  if (FQuotesOverride && !IsMemorySource(FTarget.Kind)) return *FQuotesOverride;
  const QSqlDatabase db = Database();
  if (IsMemorySource(FTarget.Kind) || !db.isValid() || !db.driver())
    return {QStringLiteral("\""), QStringLiteral("\"")};
  // The driver's rule shown on a name that needs no escaping.
  const QString sample = db.driver()->escapeIdentifier(QStringLiteral("x"), QSqlDriver::TableName);
  const qsizetype at = sample.indexOf(u'x');
  if (at < 0) return {QStringLiteral("\""), QStringLiteral("\"")};
  // A driver that writes [x] gives "[" and "]"; one that writes x bare gives two empty strings.
  return {sample.left(at), sample.mid(at + 1)};
}

// The caller's own quotes come off first, then unfit characters are refused, and only then are new
// quotes put on, so [Order Items] and Order Items give the same result. The in-memory rule goes
// first, then the override, then the driver's rule; without a connection SQLite's quoting serves.
QString TMyADOConnection::QuoteIdentifier(const QString& name) const {
  const QString bare = StripIdentifierQuotes(name.trimmed());
  if (!IsSafeIdentifier(bare)) throw EMyException(DataSourceText(QStringLiteral("strUnsafeDatabaseName"), name));
  // Here a dot is part of the name: list.csv is one table, where the driver's own escaping would
  // split it into a schema and a table.
  if (IsMemorySource(FTarget.Kind)) return SQLiteQuoted(bare);
  if (FQuotesOverride) {
    const TIdentifierQuotes& q = *FQuotesOverride;
    // A name holding the quotes themselves, or any name a missing quote leaves open to SQL.
    if ((q.Prefix.isEmpty() && !IsPlainIdentifier(bare)) || (!q.Prefix.isEmpty() && bare.contains(q.Prefix)) ||
        (!q.Suffix.isEmpty() && bare.contains(q.Suffix)))
      throw EMyException(DataSourceText(QStringLiteral("strUnsafeDatabaseName"), name));
    // A server's "schema.table" quotes each part, as the drivers do.
    if (FTarget.Kind == TDataSourceKind::Server)
      return q.Prefix + QString(bare).replace(u'.', q.Suffix + u'.' + q.Prefix) + q.Suffix;
    return q.Prefix + bare + q.Suffix;
  }
  const QSqlDatabase db = Database();
  if (!db.isValid() || !db.driver()) return SQLiteQuoted(bare);
  return db.driver()->escapeIdentifier(bare, QSqlDriver::TableName);
}

// Each spelling is tried in the folder, first exactly and then without regard to case, and after
// that through FResolver, before the next spelling has its turn. In a dBase folder "items" is
// looked for as items and then as items.dbf. An empty result means that no file was found.
QString TMyADOConnection::TextFileOfTable(const QString& tableName) const {
  QStringList names{tableName};
  // Text tables are also named with "#" for the dot ("list#csv").
  if (tableName.contains(u'#') && !tableName.contains(u'.')) names << QString(tableName).replace(u'#', u'.');
  // dBase tables are named with or without their extension ("items" for items.dbf).
  if (FTarget.Kind == TDataSourceKind::DbfFolder && Folders::ExtractFileExt(tableName).isEmpty())
    names << tableName + QStringLiteral(".dbf");
  for (const QString& name : names) {
    if (!FResolvedPath.isEmpty()) {
      const QFileInfo info(QDir(FResolvedPath).filePath(name));
      if (info.isFile()) return info.absoluteFilePath();
      // Files written on Windows keep their letter case; a table name may not.
      for (const QString& entry : QDir(FResolvedPath).entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && QFileInfo(QDir(FResolvedPath).filePath(entry)).isFile())
          return QDir(FResolvedPath).absoluteFilePath(entry);
    }
    if (FResolver) {
      // The resolver gets the folder as the connection string names it, since FResolvedPath is
      // empty when that folder is gone.
      const QString found = FResolver(Folders::IncludeTrailingPathDelimiter(FTarget.Path) + name);
      if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
    }
  }
  return QString();
}

// Returns the name ready for SQL and, for a file source, sees that its rows are in the in-memory
// database. The reader for the source's kind fetches the rows and ImportRows stores them under the
// bare name, which is the name inside the quoted form returned.
QString TMyADOConnection::PrepareTable(const QString& tableName) {
  Open();  // the driver's quoting rule is known once connected
  const QString quoted = QuoteIdentifier(tableName);
  if (!IsMemorySource(FTarget.Kind)) return quoted;
  const QString bare = StripIdentifierQuotes(tableName.trimmed());
  // SQLite takes Items and ITEMS for one table, so the names are compared in lower case; importing
  // again would drop the table and reread the file.
  if (FImported.contains(bare.toLower())) return quoted;
  std::vector<QStringList> rows;
  if (FTarget.Kind == TDataSourceKind::Workbook) {
    QString sheet = bare;
    // The "$" comes off for the reader only. The table keeps the name as asked for, so SQL that
    // says Stock$ finds it.
    if (sheet.endsWith(u'$')) sheet.chop(1);
    rows = ReadWorkbookSheet(FResolvedPath, sheet);
  } else if (FTarget.Kind == TDataSourceKind::AccessFile) {
    rows = ReadAccessTable(FResolvedPath, bare);
  } else if (FTarget.Kind == TDataSourceKind::DbfFolder) {
    const QString file = TextFileOfTable(bare);
    if (file.isEmpty()) ThrowFileNotFound(Folders::IncludeTrailingPathDelimiter(FTarget.Path) + bare);
    rows = ReadDbfTable(file);
  } else {
    // A single-file source has just one file to read, so there the table name only names the
    // imported table.
    const QString file = FTarget.Kind == TDataSourceKind::TextFile ? FResolvedPath : TextFileOfTable(bare);
    if (file.isEmpty()) ThrowFileNotFound(Folders::IncludeTrailingPathDelimiter(FTarget.Path) + bare);
    rows = ReadDelimitedTextFile(file, FTarget.Delimiter);
  }
  QSqlDatabase db = Database();
  // For dBase and Access tables the first row is taken as field names, whatever the header setting
  // of the connection string.
  const bool header =
      FTarget.HasHeader || FTarget.Kind == TDataSourceKind::DbfFolder || FTarget.Kind == TDataSourceKind::AccessFile;
  ImportRows(db, bare, rows, header);
  // Noted only after the import has gone through, so a failed one is tried again at the next call.
  FImported.insert(bare.toLower());
  return quoted;
}

void TMyADOConnection::CheckWritable() const {
  if (!IsMemorySource(FTarget.Kind)) return;
  throw EMyException(DataSourceText(QStringLiteral("strDatabaseReadOnlyHere"), FTarget.Path));
}

void TMyADOConnection::GetTableNames(QStringList& list, bool systemTables) {
  list.clear();
  Open();
  switch (FTarget.Kind) {
    case TDataSourceKind::TextFolder:
      // Open lets a missing folder pass, and the list then stays empty.
      if (!FResolvedPath.isEmpty())
        list = QDir(FResolvedPath).entryList({"*.csv", "*.txt", "*.CSV", "*.TXT"}, QDir::Files, QDir::Name);
      list.removeDuplicates();
      break;
    case TDataSourceKind::TextFile:
      list << Folders::ExtractFileName(FResolvedPath);
      break;
    case TDataSourceKind::Workbook:
      // Sheets are named for a query as the other spreadsheet drivers name them ("Stock$");
      // PrepareTable takes the name with or without the "$".
      for (const QString& sheet : ReadWorkbookSheetNames(FResolvedPath)) list << sheet + u'$';
      if (list.isEmpty()) throw EMyException(DataSourceText(QStringLiteral("strWorkbookHasNoSheets"), FResolvedPath));
      break;
    case TDataSourceKind::DbfFolder:
      if (!FResolvedPath.isEmpty()) {
        list = QDir(FResolvedPath).entryList({"*.dbf"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        list.removeDuplicates();
      }
      break;
    case TDataSourceKind::AccessFile:
      list = ReadAccessTableNames(FResolvedPath);
      break;
    default: {
      const QSqlDatabase db = Database();
      // Views are read by SELECT just as tables are, so both are listed; system tables follow only
      // on request.
      list = db.tables(QSql::Tables) + db.tables(QSql::Views);
      if (systemTables) list += db.tables(QSql::SystemTables);
      break;
    }
  }
}
