/*
 * Turns the connection dialog's fields into a connection string and back, and finds the ODBC data
 * source names the dialog can offer. BuildChoiceConnectionString picks the form by kind: OdbcItem
 * writes the ODBC items, OleDbItem the server and SQLite ones, and other files go to
 * BuildFileConnectionString. ReadConnectionChoice goes the other way through
 * TranslateConnectionString and takes ODBC items apart with OdbcValue. OdbcDataSourceNames feeds
 * two ini files to OdbcIniSectionNames and merges the results. Nothing is kept between calls.
 */
#include "document/data_sources/connection_choice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/global_tables.h"
#include "base/my_exception.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/data_source_target.h"
#include "platform/folders.h"

namespace {

// "Name=value" of the OLE DB form; a value that would end its item early, lose its blanks or
// read as a braced ODBC value goes in double quotes with inner ones doubled
// (ParseConnectionString reads it back).
QString OleDbItem(const QString& name, const QString& value) {
  // Unquoted, the password a;b would end at the ";" and leave "b" as an item without "=", which
  // ParseConnectionString rejects.
  if (value.contains(u';') || value.contains(u'"') || value.contains(u'\'') || value.contains(u'{') ||
      value != value.trimmed())
    return name + QStringLiteral("=\"") + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
  return name + u'=' + value;
}

// "Name=value" of the ODBC form; braces quote there, with "}" doubled. A value with a quote is
// braced too: one that starts with a quote would read as a quoted value that never ends.
QString OdbcItem(const QString& name, const QString& value) {
  // The value a}b;c becomes {a}}b;c}, which OdbcValue reads back unchanged.
  if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value.contains(u'"') ||
      value.contains(u'\'') || value != value.trimmed())
    return name + QStringLiteral("={") + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
  return name + u'=' + value;
}

// The value of an ODBC item, braces taken off ("PWD={a;b}").
QString OdbcValue(const QString& connectionString, const QString& name) {
  // At the top of each round i stands at the start of an item. Looking for PWD in
  // "DSN=x;PWD={a;b}", the first round stops at the ";" at 5 and sets i to 6; the second reads a;b
  // from the braces.
  qsizetype i = 0;
  const qsizetype n = connectionString.size();
  while (i < n) {
    const qsizetype eq = connectionString.indexOf(u'=', i);
    if (eq < 0) break;
    const QString itemName = connectionString.mid(i, eq - i).trimmed();
    qsizetype j = eq + 1;
    QString value;
    if (j < n && connectionString[j] == u'{') {
      ++j;
      while (j < n) {
        if (connectionString[j] == u'}') {
          // A doubled brace must be tested before a closing one, or a value holding "}" would be
          // cut short there. A brace that never closes takes the rest of the text as the value,
          // without an error.
          if (j + 1 < n && connectionString[j + 1] == u'}') {
            value += u'}';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += connectionString[j++];
      }
      while (j < n && connectionString[j] != u';') ++j;
    } else {
      const qsizetype end = connectionString.indexOf(u';', j);
      value = connectionString.mid(j, (end < 0 ? n : end) - j).trimmed();
      j = end < 0 ? n : end;
    }
    // The first item of that name wins, unlike ConnectionValue, which takes the last.
    if (itemName.compare(name, Qt::CaseInsensitive) == 0) return value;
    i = j + 1;
  }
  return QString();
}

}  // namespace

QString BuildChoiceConnectionString(const TConnectionChoice& c, const TMyIniFile* ini) {
  switch (c.Kind) {
    case TConnectionKind::OdbcDataSource: {
      if (c.DataSourceName.trimmed().isEmpty()) return QString();
      QStringList items{OdbcItem(QStringLiteral("DSN"), c.DataSourceName.trimmed())};
      // User and password are tested and written untrimmed, since blanks can be part of them; the
      // names and the host are trimmed.
      if (!c.User.isEmpty()) items << OdbcItem(QStringLiteral("UID"), c.User);
      if (!c.Password.isEmpty()) items << OdbcItem(QStringLiteral("PWD"), c.Password);
      return items.join(u';');
    }
    case TConnectionKind::PostgreSQL:
    case TConnectionKind::MySQL: {
      if (c.Host.trimmed().isEmpty() || c.Database.trimmed().isEmpty()) return QString();
      QStringList items{
          c.Kind == TConnectionKind::PostgreSQL ? QStringLiteral("Provider=QPSQL") : QStringLiteral("Provider=QMYSQL"),
          OleDbItem(QStringLiteral("Data Source"), c.Host.trimmed())};
      // Without a Port item, 0 reads back as 0, the driver's default.
      if (c.Port > 0) items << QStringLiteral("Port=%1").arg(c.Port);
      items << OleDbItem(QStringLiteral("Initial Catalog"), c.Database.trimmed());
      if (!c.User.isEmpty()) items << OleDbItem(QStringLiteral("User ID"), c.User);
      if (!c.Password.isEmpty()) items << OleDbItem(QStringLiteral("Password"), c.Password);
      return items.join(u';');
    }
    case TConnectionKind::File: {
      const QString name = c.FileName.trimmed();
      if (name.isEmpty()) return QString();
      const QFileInfo info(name);
      const QString ext = Folders::ExtractFileExt(name).toUpper();
      // SQLite files must branch off here, as BuildFileConnectionString has no template for them.
      if (IsSQLiteExtension(ext))
        return QStringLiteral("Provider=QSQLITE;") + OleDbItem(QStringLiteral("Data Source"), info.absoluteFilePath());
      TFileConnectionRequest request;
      // Templates are chosen by extension and there is none for .ACCDB, so it borrows the .MDB
      // one; FileName keeps the real suffix.
      request.Extension = ext == QLatin1String(".ACCDB") ? QStringLiteral(".MDB") : ext;
      request.Folder = Folders::IncludeTrailingPathDelimiter(info.absolutePath());
      request.FileName = info.fileName();
      request.ColumnNamesInFirstRow = true;
      return BuildFileConnectionString(request, ini);
    }
  }
  return QString();
}

TConnectionChoice ReadConnectionChoice(const QString& connectionString) {
  TConnectionChoice c;
  if (connectionString.trimmed().isEmpty()) return c;
  TDataSourceTarget target;
  try {
    target = TranslateConnectionString(connectionString);
  } catch (const EMyException&) {
    // Text that can't be translated leaves c at its defaults, so the dialog starts empty instead
    // of failing.
    return c;
  }
  switch (target.Kind) {
    case TDataSourceKind::Server:
      if (target.Driver == QLatin1String("QPSQL") || target.Driver == QLatin1String("QMYSQL")) {
        c.Kind = target.Driver == QLatin1String("QPSQL") ? TConnectionKind::PostgreSQL : TConnectionKind::MySQL;
        c.Host = target.HostName;
        c.Port = target.Port > 0 ? target.Port : 0;
        c.Database = target.DatabaseName;
        c.User = target.UserName;
        c.Password = target.Password;
      } else {
        // For other drivers DatabaseName is read as an ODBC string of its own; an item it lacks
        // gives an empty field.
        c.Kind = TConnectionKind::OdbcDataSource;
        c.DataSourceName = OdbcValue(target.DatabaseName, QStringLiteral("DSN"));
        c.User = OdbcValue(target.DatabaseName, QStringLiteral("UID"));
        c.Password = OdbcValue(target.DatabaseName, QStringLiteral("PWD"));
      }
      break;
    default:
      c.Kind = TConnectionKind::File;
      c.FileName = target.Path;
      break;
  }
  return c;
}

QStringList OdbcIniSectionNames(const QString& iniText) {
  QStringList names;
  for (const QString& raw : iniText.split(u'\n')) {
    // Trimming also takes off the "\r" of files with Windows line ends.
    const QString line = raw.trimmed();
    if (line.size() < 3 || line.front() != u'[' || line.back() != u']') continue;
    const QString name = line.mid(1, line.size() - 2).trimmed();
    // "[ ]" passes the length test above, so the trimmed name is checked for being empty too.
    if (name.isEmpty() || name.compare(QLatin1String("ODBC Data Sources"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0)
      continue;
    names << name;
  }
  return names;
}

QStringList OdbcDataSourceNames() {
  QStringList files;
  const QString user = qEnvironmentVariable("ODBCINI");
  // ODBCINI names the file itself, while ODBCSYSINI names the folder holding odbc.ini.
  files << (user.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : user);
  const QString system = qEnvironmentVariable("ODBCSYSINI");
  files << (system.isEmpty() ? QStringLiteral("/etc/odbc.ini") : system + QStringLiteral("/odbc.ini"));
  QStringList names;
  for (const QString& path : files) {
    QFile file(path);
    // A file that can't be opened adds no names, and at most 1 MiB (1 << 20 bytes) of each is
    // read.
    if (file.open(QIODevice::ReadOnly)) names << OdbcIniSectionNames(QString::fromUtf8(file.read(1 << 20)));
  }
  // Duplicates are compared with case, so "Sales" and "sales" both stay; only the sorting ignores
  // case.
  names.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  return names;
}
