#include "document/data_sources/data_source_target.h"

#include <QFile>
#include <optional>

#include "base/my_exception.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/data_source_texts.h"
#include "platform/folders.h"

namespace {

bool StartsWith(const QString& text, const char* prefix) {
  return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool IsOneOf(const QString& ext, std::initializer_list<const char*> list) {
  for (const char* e : list)
    if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// "Extended Properties" of the file providers: a list like "text;HDR=Yes;FMT=Delimited"
// whose first item has no "=". Read it item by item without the strict parser.
struct TExtendedProperties {
  QString Kind;  // "text", "Excel 12.0 Xml", "dBASE IV" ...
  QString Header;
  QString Format;
};

TExtendedProperties ReadExtendedProperties(const QString& text) {
  TExtendedProperties props;
  // Items end at ";" outside parentheses: "FMT=Delimited(;)" names ";" as its delimiter.
  QStringList parts;
  QString current;
  int depth = 0;
  for (const QChar c : text) {
    if (c == u'(') ++depth;
    if (c == u')' && depth > 0) --depth;
    if (c == u';' && depth == 0) {
      parts << current;
      current.clear();
    } else {
      current += c;
    }
  }
  parts << current;
  for (const QString& raw : parts) {
    const QString item = raw.trimmed();
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0) {
      if (props.Kind.isEmpty()) props.Kind = item;
      continue;
    }
    const QString name = item.left(eq).trimmed();
    const QString value = item.mid(eq + 1).trimmed();
    if (name.compare(QLatin1String("HDR"), Qt::CaseInsensitive) == 0) props.Header = value;
    if (name.compare(QLatin1String("FMT"), Qt::CaseInsensitive) == 0) props.Format = value;
  }
  return props;
}

bool HeaderAnswer(const QString& value) {
  // The file providers read the first row as column names unless told "No".
  return value.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0 &&
         value.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0 && value != QLatin1String("0");
}

QChar DelimiterOf(const QString& format) {
  if (format.compare(QLatin1String("TabDelimited"), Qt::CaseInsensitive) == 0) return u'\t';
  if (format.compare(QLatin1String("CSVDelimited"), Qt::CaseInsensitive) == 0) return u',';
  // "Delimited(;)" names its character; plain "Delimited" leaves it to the file.
  if (StartsWith(format, "Delimited(") && format.size() == 12 && format.endsWith(u')')) return format[10];
  return QChar();
}

// A folder of .dbf tables; a data source naming one table (or a FoxPro database container)
// stands for its folder.
TDataSourceTarget DbfTarget(const QString& dataSource) {
  if (dataSource.isEmpty()) throw EMyException(QStringLiteral("The connection string names no data source"));
  TDataSourceTarget t;
  t.Kind = TDataSourceKind::DbfFolder;
  t.Path = dataSource;
  if (IsOneOf(Folders::ExtractFileExt(dataSource), {".dbf", ".dbc"})) t.Path = Folders::ExtractFilePath(dataSource);
  while (t.Path.size() > 1 && (t.Path.endsWith(u'/') || t.Path.endsWith(u'\\'))) t.Path.chop(1);
  return t;
}

// The ODBC drivers of file kinds read here: "Microsoft Access Driver (*.mdb, *.accdb)" with
// DBQ, "Microsoft dBase Driver (*.dbf)" with DefaultDir or DBQ, "Microsoft Visual FoxPro
// Driver" with SourceDB. Others (a DSN, a server's driver) stay ODBC connections.
std::optional<TDataSourceTarget> OdbcFileTarget(const QList<TConnectionItem>& items) {
  const QString driver = ConnectionValue(items, QStringLiteral("Driver"));
  auto first = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const QString v = ConnectionValue(items, QLatin1String(n));
      if (!v.isEmpty()) return v;
    }
    return QString();
  };
  if (driver.contains(QLatin1String("Access"), Qt::CaseInsensitive) ||
      driver.contains(QLatin1String("*.mdb"), Qt::CaseInsensitive)) {
    TDataSourceTarget t;
    t.Kind = TDataSourceKind::AccessFile;
    t.Path = first({"DBQ", "Data Source"});
    if (t.Path.isEmpty()) throw EMyException(QStringLiteral("The ODBC connection string names no Access file (DBQ)"));
    return t;
  }
  if (driver.contains(QLatin1String("dBase"), Qt::CaseInsensitive) ||
      driver.contains(QLatin1String("FoxPro"), Qt::CaseInsensitive) ||
      driver.contains(QLatin1String("*.dbf"), Qt::CaseInsensitive))
    return DbfTarget(first({"SourceDB", "DefaultDir", "DBQ", "Data Source"}));
  return std::nullopt;
}

TDataSourceTarget FileTarget(const QList<TConnectionItem>& items) {
  TDataSourceTarget t;
  t.Path = ConnectionValue(items, QStringLiteral("Data Source"));
  if (t.Path.isEmpty()) throw EMyException(QStringLiteral("The connection string names no data source"));
  const QString ext = Folders::ExtractFileExt(t.Path);
  const TExtendedProperties props =
      ReadExtendedProperties(ConnectionValue(items, QStringLiteral("Extended Properties")));
  const QString kind = props.Kind.toUpper();

  if (kind.startsWith(QLatin1String("TEXT"))) {
    t.Kind = IsOneOf(ext, {".csv", ".txt", ".tab", ".asc"}) ? TDataSourceKind::TextFile : TDataSourceKind::TextFolder;
    t.HasHeader = props.Header.isEmpty() || HeaderAnswer(props.Header);
    t.Delimiter = DelimiterOf(props.Format);
    return t;
  }
  if (kind.startsWith(QLatin1String("EXCEL")) || IsOneOf(ext, {".xls", ".xlsx", ".xlsm", ".xlsb"})) {
    if (IsOneOf(ext, {".xlsb"})) ThrowNotSupportedYet(QStringLiteral("Excel binary workbook (.xlsb)"));
    t.Kind = TDataSourceKind::Workbook;
    t.HasHeader = props.Header.isEmpty() || HeaderAnswer(props.Header);
    return t;
  }
  if (kind.startsWith(QLatin1String("DBASE"))) return DbfTarget(t.Path);
  if (kind.startsWith(QLatin1String("PARADOX"))) ThrowNotSupportedYet(QStringLiteral("Paradox"));
  if (!kind.isEmpty()) ThrowNotSupportedYet(props.Kind);
  if (IsOneOf(ext, {".mdb", ".accdb"})) {
    t.Kind = TDataSourceKind::AccessFile;
    return t;
  }
  if (IsOneOf(ext, {".csv", ".txt"})) {
    t.Kind = TDataSourceKind::TextFile;
    return t;
  }
  if (IsSQLiteExtension(ext)) {
    t.Kind = TDataSourceKind::SQLiteFile;
    return t;
  }
  ThrowNotSupportedYet(ext.isEmpty() ? t.Path : ext);
}

QString OdbcItemName(const QString& oleDbName) {
  if (oleDbName.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) return QStringLiteral("DSN");
  if (oleDbName.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0) return QStringLiteral("UID");
  if (oleDbName.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0) return QStringLiteral("PWD");
  if (oleDbName.compare(QLatin1String("Initial Catalog"), Qt::CaseInsensitive) == 0) return QStringLiteral("DATABASE");
  return oleDbName;
}

// ODBC values holding ";" or braces go in braces, the ODBC way of quoting.
QString TargetOdbcItem(const QString& name, const QString& value) {
  if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value != value.trimmed()) {
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return name + QStringLiteral("={") + escaped + u'}';
  }
  return name + u'=' + value;
}

// An OLE DB string over the ODBC bridge: its "Extended Properties" is the ODBC string; other
// items are carried over under their ODBC names.
TDataSourceTarget OdbcBridgeTarget(const QList<TConnectionItem>& items) {
  TDataSourceTarget t;
  t.Kind = TDataSourceKind::Server;
  t.Driver = QStringLiteral("QODBC");
  QStringList parts;
  const QString extended = ConnectionValue(items, QStringLiteral("Extended Properties"));
  if (!extended.isEmpty()) {
    QList<TConnectionItem> odbc;
    try {
      odbc = ParseConnectionString(extended);
    } catch (const EMyException&) {
    }
    if (const std::optional<TDataSourceTarget> file = OdbcFileTarget(odbc)) return *file;
    parts << extended;
  }
  for (const TConnectionItem& item : items) {
    if (item.Name.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0 ||
        item.Name.compare(QLatin1String("Extended Properties"), Qt::CaseInsensitive) == 0 ||
        item.Name.compare(QLatin1String("Persist Security Info"), Qt::CaseInsensitive) == 0)
      continue;
    parts << TargetOdbcItem(OdbcItemName(item.Name), item.Value);
  }
  t.DatabaseName = parts.join(u';');
  if (t.DatabaseName.isEmpty()) throw EMyException(QStringLiteral("The ODBC connection string names no data source"));
  return t;
}

// The libpq keywords of a keyword list other than the names the target reads on its own
// (QtDriverTarget), quoted the libpq way. The driver turns every ";" of its options into a
// blank, so a value holding one cannot be passed and is refused.
QString PostgreSqlConnectOptions(const QList<TConnectionItem>& items) {
  static const QStringList kOwn{QStringLiteral("provider"), QStringLiteral("host"),   QStringLiteral("server"),
                                QStringLiteral("port"),     QStringLiteral("dbname"), QStringLiteral("database"),
                                QStringLiteral("user"),     QStringLiteral("uid"),    QStringLiteral("password"),
                                QStringLiteral("pwd")};
  QStringList options;
  for (const TConnectionItem& item : items) {
    if (kOwn.contains(item.Name.toLower())) continue;
    if (item.Value.contains(u';'))
      throw EMyException(
          QStringLiteral("The PostgreSQL connection keyword \"%1\" holds a \";\", which cannot be passed on")
              .arg(item.Name));
    QString value = item.Value;
    value.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("'"), QStringLiteral("\\'"));
    options << item.Name + QStringLiteral("='") + value + u'\'';
  }
  return options.join(u';');
}

// Our own form: "Provider=QPSQL;Data Source=host;Port=5432;Initial Catalog=db;User ID=u;Password=p",
// or PostgreSQL's keywords "Provider=QPSQL host=h port=5432 dbname=db user=u password=p" (keywordList),
// whose other keywords go to the driver as they are.
TDataSourceTarget QtDriverTarget(const QString& driver, const QList<TConnectionItem>& items, bool keywordList) {
  TDataSourceTarget t;
  auto first = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const QString v = ConnectionValue(items, QLatin1String(n));
      if (!v.isEmpty()) return v;
    }
    return QString();
  };
  if (driver == QLatin1String("QSQLITE")) {
    t.Kind = TDataSourceKind::SQLiteFile;
    t.Path = first({"Data Source", "Database"});
    if (t.Path.isEmpty()) throw EMyException(QStringLiteral("The connection string names no database file"));
    return t;
  }
  t.Kind = TDataSourceKind::Server;
  t.Driver = driver;
  if (driver == QLatin1String("QODBC")) {
    t.DatabaseName = first({"Extended Properties", "Database"});
    if (t.DatabaseName.isEmpty()) {
      const QString dsn = first({"Data Source", "DSN"});
      if (!dsn.isEmpty()) t.DatabaseName = TargetOdbcItem(QStringLiteral("DSN"), dsn);
    }
  } else {
    // The second names of each are PostgreSQL's keywords.
    t.HostName = first({"Data Source", "Server", "Host"});
    t.DatabaseName = first({"Initial Catalog", "Database", "DBName"});
    if (driver == QLatin1String("QPSQL") && keywordList) t.ConnectOptions = PostgreSqlConnectOptions(items);
    bool ok = false;
    const int port = first({"Port"}).toInt(&ok);
    if (ok && port > 0 && port < 65536) t.Port = port;
  }
  t.UserName = first({"User ID", "UID", "User"});
  t.Password = first({"Password", "PWD"});
  if (t.DatabaseName.isEmpty()) throw EMyException(QStringLiteral("The connection string names no database"));
  return t;
}

}  // namespace

TDataSourceTarget TranslateConnectionString(const QString& connectionString) {
  const QList<TConnectionItem> items = ParseConnectionString(connectionString);
  if (items.isEmpty()) throw EMyException(QStringLiteral("The connection string is empty"));
  QString provider = ConnectionValue(items, QStringLiteral("Provider"));
  const bool hasProvider = HasConnectionItem(items, QStringLiteral("Provider"));

  // A plain ODBC string (no provider, a DSN or a driver).
  if (!hasProvider &&
      (HasConnectionItem(items, QStringLiteral("DSN")) || HasConnectionItem(items, QStringLiteral("Driver")) ||
       HasConnectionItem(items, QStringLiteral("FILEDSN")))) {
    if (const std::optional<TDataSourceTarget> file = OdbcFileTarget(items)) return *file;
    TDataSourceTarget t;
    t.Kind = TDataSourceKind::Server;
    t.Driver = QStringLiteral("QODBC");
    t.DatabaseName = connectionString;
    return t;
  }
  for (const char* driver : {"QSQLITE", "QPSQL", "QMYSQL", "QODBC"})
    if (provider.compare(QLatin1String(driver), Qt::CaseInsensitive) == 0)
      return QtDriverTarget(QLatin1String(driver), items, IsKeywordListConnectionString(connectionString));
  if (StartsWith(provider, "MSDASQL")) return OdbcBridgeTarget(items);
  // The file providers, and the templates' strings whose provider name is empty.
  if (provider.isEmpty() || StartsWith(provider, "Microsoft.Jet.OLEDB") || StartsWith(provider, "Microsoft.ACE.OLEDB"))
    return FileTarget(items);
  if (StartsWith(provider, "VFPOLEDB")) return DbfTarget(ConnectionValue(items, QStringLiteral("Data Source")));
  ThrowNotSupportedYet(QStringLiteral("Provider=") + provider);
}

bool IsMemorySourceKind(TDataSourceKind kind) {
  return kind == TDataSourceKind::TextFolder || kind == TDataSourceKind::TextFile ||
         kind == TDataSourceKind::Workbook || kind == TDataSourceKind::DbfFolder || kind == TDataSourceKind::AccessFile;
}

bool IsSQLiteFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.read(16) == QByteArray("SQLite format 3\0", 16);
}
