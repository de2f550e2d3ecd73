#include "document/data_sources/connection_string.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

#include "base/credential_mask.h"
#include "base/my_exception.h"
#include "app/global_tables.h"
#include "app/my_ini_file.h"

namespace {

const QChar DoubleQuote(u'"');

// A value of a keyword list as PostgreSQL reads it: quotes taken off, and a backslash
// standing for the character after it.
QString KeywordListValue(const QString& written) {
  const bool quoted = written.startsWith(u'\'');
  const QString inner = quoted ? written.mid(1, written.size() - 2) : written;
  QString value;
  for (qsizetype i = 0; i < inner.size(); ++i) {
    if (inner[i] == u'\\' && i + 1 < inner.size()) ++i;
    value += inner[i];
  }
  return value;
}

// The items of a keyword list apart by blanks ("host=db port=5432 password='a b'"); nothing
// for any other form. A ";" outside a quoted value makes the text the classic form, whose
// values may hold blanks ("Data Source=My File.db;Mode=Read").
std::optional<QList<TConnectionItem>> KeywordListItems(const QString& text) {
  const std::optional<QStringList> written = BlankSeparatedKeywordItems(text);
  if (!written) return std::nullopt;
  QList<TConnectionItem> items;
  for (const QString& item : *written) {
    const qsizetype eq = item.indexOf(u'=');
    const QString value = item.mid(eq + 1).trimmed();
    if (!value.startsWith(u'\'') && value.contains(u';')) return std::nullopt;
    items.append({item.left(eq).trimmed(), KeywordListValue(value)});
  }
  return items;
}

}  // namespace

bool IsKeywordListConnectionString(const QString& text) { return KeywordListItems(text).has_value(); }

QString WithConnectionProvider(const QString& text, const QString& provider) {
  const QString item = QStringLiteral("Provider=") + provider;
  return IsKeywordListConnectionString(text) ? item + u' ' + text : item + u';' + text;
}

QList<TConnectionItem> ParseConnectionString(const QString& text) {
  if (std::optional<QList<TConnectionItem>> keywords = KeywordListItems(text)) return *std::move(keywords);
  QList<TConnectionItem> items;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    // Name: up to "=" (an item without one is an error unless it is blank).
    const qsizetype nameStart = i;
    while (i < n && text[i] != u'=' && text[i] != u';') ++i;
    const QString name = text.mid(nameStart, i - nameStart).trimmed();
    if (i >= n || text[i] == u';') {
      if (!name.isEmpty()) throw EMyException(QStringLiteral("Connection string item without \"=\": %1").arg(name));
      ++i;
      continue;
    }
    ++i;  // "="
    while (i < n && text[i].isSpace()) ++i;
    QString value;
    if (i < n && text[i] == u'{') {
      // The ODBC quoting: braces, a doubled "}" standing for one.
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == u'}') {
          if (i + 1 < n && text[i + 1] == u'}') {
            value += u'}';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed)
        throw EMyException(QStringLiteral("Connection string value of \"%1\" has no closing brace").arg(name));
      while (i < n && text[i] != u';') {
        if (!text[i].isSpace())
          throw EMyException(
              QStringLiteral("Connection string value of \"%1\" goes on after its closing brace").arg(name));
        ++i;
      }
    } else if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
      const QChar quote = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == quote) {
          if (i + 1 < n && text[i + 1] == quote) {
            value += quote;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed)
        throw EMyException(QStringLiteral("Connection string value of \"%1\" has no closing quote").arg(name));
      while (i < n && text[i] != u';') {
        if (!text[i].isSpace())
          throw EMyException(
              QStringLiteral("Connection string value of \"%1\" goes on after its closing quote").arg(name));
        ++i;
      }
    } else {
      const qsizetype valueStart = i;
      while (i < n && text[i] != u';') ++i;
      value = text.mid(valueStart, i - valueStart).trimmed();
    }
    ++i;  // ";" or the end
    if (name.isEmpty()) throw EMyException(QStringLiteral("Connection string item without a name"));
    items.append({name, value});
  }
  return items;
}

QString ConnectionValue(const QList<TConnectionItem>& items, const QString& name) {
  for (qsizetype i = items.size() - 1; i >= 0; --i)
    if (items[i].Name.compare(name, Qt::CaseInsensitive) == 0) return items[i].Value;
  return QString();
}

bool HasConnectionItem(const QList<TConnectionItem>& items, const QString& name) {
  for (const TConnectionItem& item : items)
    if (item.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ReplaceConnectionCredentials(const QString& text, const QString& user, const QString& password) {
  if (IsKeywordListConnectionString(text)) {
    // PostgreSQL's names, each value quoted so that any text stays one value of the list.
    const auto quoted = [](QString value) {
      value.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("'"), QStringLiteral("\\'"));
      return QStringLiteral("'") + value + u'\'';
    };
    QStringList items = BlankSeparatedKeywordItems(text).value_or(QStringList());
    for (QString& item : items) {
      const QString name = item.section(u'=', 0, 0).trimmed();
      if (name.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0)
        item = name + u'=' + quoted(user);
      else if (name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
        item = name + u'=' + quoted(password);
    }
    return items.join(u' ');
  }
  QStringList items = text.split(u';');
  for (QString& item : items) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0) continue;
    const QString name = item.left(eq).trimmed();
    if (name.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0)
      item = item.left(eq + 1) + user;
    else if (name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
      item = item.left(eq + 1) + password;
  }
  return items.join(u';');
}

namespace {

// The items of a connection string with their text as written, split at every ";" outside a
// quoted value. A quote (or an ODBC "{") opens a value only as its first character after "=";
// a doubled quote (or "}") inside stands for one. A quote left open makes the whole text split at every ";", so no
// credential can hide inside a value that never ends.
QStringList SplitConnectionItemsKeepingText(const QString& text) {
  QStringList items;
  QString current;
  QChar quote;
  QChar closedQuote;  // the quote that just closed: the same one next reopens it
  bool seenEquals = false;
  bool atValueStart = false;
  for (const QChar c : text) {
    current += c;
    if (!quote.isNull()) {
      if (c == quote) {
        closedQuote = quote;
        quote = QChar();
      }
      continue;
    }
    if (!closedQuote.isNull() && c == closedQuote) {
      quote = closedQuote;
      closedQuote = QChar();
      continue;
    }
    closedQuote = QChar();
    if (c == u';') {
      current.chop(1);
      items << current;
      current.clear();
      seenEquals = atValueStart = false;
    } else if (c == u'=' && !seenEquals) {
      seenEquals = atValueStart = true;
    } else if (atValueStart && !c.isSpace()) {
      if (c == u'"' || c == u'\'') quote = c;
      if (c == u'{') quote = u'}';  // ODBC braces close with "}", "}}" stands for one
      atValueStart = false;
    }
  }
  if (!quote.isNull()) return text.split(u';');
  items << current;
  return items;
}

bool IsCredentialName(const QString& rawName) {
  const QString name = rawName.simplified().toLower();
  static const QStringList kNames{QStringLiteral("password"), QStringLiteral("pwd"),     QStringLiteral("uid"),
                                  QStringLiteral("user"),     QStringLiteral("user id"), QStringLiteral("username")};
  return kNames.contains(name) || name.endsWith(QLatin1String("password"));
}

// Each URL of the text without its user (and the user's password) and without the items
// of its query named like a credential ("postgresql://u:p@db/log?password=p&sslmode=require"
// keeps "postgresql://db/log?sslmode=require").
QString UrlsWithoutCredentials(const QString& text) {
  if (!text.contains(QLatin1String("://"))) return text;
  static const QRegularExpression url(
      QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://)(?:[^/\s@?#]*@)?([^\s?#]*)(\?[^\s#]*)?)"));
  QString out;
  qsizetype last = 0;
  for (auto it = url.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    out += text.mid(last, match.capturedStart() - last) + match.captured(1) + match.captured(2);
    QStringList query;
    for (const QString& parameter : match.captured(3).mid(1).split(u'&', Qt::SkipEmptyParts)) {
      const QString name = QUrl::fromPercentEncoding(parameter.section(u'=', 0, 0).toUtf8());
      if (!IsCredentialName(name)) query << parameter;
    }
    if (!query.isEmpty()) out += u'?' + query.join(u'&');
    last = match.capturedEnd();
  }
  return out + text.mid(last);
}

// The items of a keyword list apart by blanks without its credentials; nothing when the
// item is no such list.
std::optional<QString> KeywordListWithoutCredentials(const QString& item) {
  const std::optional<QStringList> keywords = BlankSeparatedKeywordItems(item);
  if (!keywords) return std::nullopt;
  QStringList kept;
  for (const QString& keyword : *keywords)
    if (!IsCredentialName(keyword.section(u'=', 0, 0))) kept << keyword;
  return kept.join(u' ');
}

}  // namespace

QString ConnectionStringWithoutCredentials(const QString& text) {
  QStringList kept;
  for (QString item : SplitConnectionItemsKeepingText(text)) {
    item = UrlsWithoutCredentials(item);
    // PostgreSQL's form: "host=db port=5432 user=u password=p" is one item to the ";" split.
    if (const std::optional<QString> list = KeywordListWithoutCredentials(item)) {
      if (!list->isEmpty()) kept << *list;
      continue;
    }
    const qsizetype eq = item.indexOf(u'=');
    if (eq >= 0 && IsCredentialName(item.left(eq))) continue;
    if (item.trimmed().isEmpty()) continue;
    // A quoted value may itself be a connection string (an ODBC string in "Extended
    // Properties"): its credentials go as well. Each level takes one pair of quotes off.
    const QString value = item.mid(eq + 1).trimmed();
    if (eq >= 0 && value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
      const QString quote(value.front());
      QString inner = value.mid(1, value.size() - 2);
      inner.replace(quote + quote, quote);
      if (inner.contains(u'=')) {
        QString cleaned = ConnectionStringWithoutCredentials(inner);
        if (cleaned != inner) {
          cleaned.replace(quote, quote + quote);
          item = item.left(eq + 1) + quote + cleaned + quote;
        }
      }
    }
    kept << item;
  }
  return kept.join(u';');
}

QString DatabaseCaptionName(const QString& fullDatabaseName) {
  // A data file's path has no "=", a connection string always has one.
  if (!fullDatabaseName.contains(u'=')) return QFileInfo(fullDatabaseName).fileName();
  return ConnectionStringWithoutCredentials(fullDatabaseName);
}

QString FormatConnectionTemplate(const QString& templ, const QStringList& args) {
  QString out;
  out.reserve(templ.size() + 64);
  int next = 0;
  for (qsizetype i = 0; i < templ.size(); ++i) {
    if (templ[i] != u'%') {
      out += templ[i];
      continue;
    }
    const QChar directive = i + 1 < templ.size() ? templ[i + 1] : QChar();
    if (directive == u'%') {
      out += u'%';
    } else if (directive == u's' || directive == u'S') {
      if (next >= args.size())
        throw EMyException(
            QStringLiteral("The connection string template \"%1\" has more places than the %2 values it is given")
                .arg(templ)
                .arg(args.size()));
      out += args[next++];
    } else {
      throw EMyException(
          QStringLiteral("The connection string template \"%1\" has a directive other than %s").arg(templ));
    }
    ++i;
  }
  return out;
}

QString GetOleDbProviderName(const QString& version) {
  (void)version;
  return QStringLiteral("Microsoft.ACE.OLEDB.12.0");
}

bool HasFileConnectionTemplate(const QString& ext) {
  static const QStringList known = {".MDB", ".XLS", ".XLSX", ".XLSB", ".XLSM", ".TXT", ".CSV", ".DBF"};
  return known.contains(ext);
}

QString BuildFileConnectionString(const TFileConnectionRequest& r, const TMyIniFile* ini) {
  const QString section = QStringLiteral("DatabaseSettings");
  auto read = [&](const char* key, const QString& builtIn) {
    return ini ? ini->ReadString(section, QLatin1String(key), builtIn) : builtIn;
  };
  const QString header = r.ColumnNamesInFirstRow ? QStringLiteral("Yes") : QStringLiteral("No");
  const QString imex = r.WriteToExcelEnabled ? QString() : QStringLiteral("IMEX=1;");
  const QString excelTail =
      QStringLiteral(";Data Source=%s;Extended Properties=") + DoubleQuote + QStringLiteral("Excel %s;HDR=%s;") + imex +
      QStringLiteral("MAXSCANROWS=16;Mode=Read;ReadOnly=True;Persist Security Info=False") + DoubleQuote;
  const QString p8 = QStringLiteral("Provider=") + GetOleDbProviderName(QStringLiteral("8.0"));
  const QString p12 = QStringLiteral("Provider=") + GetOleDbProviderName(QStringLiteral("12.0"));
  // The folder with its closing delimiter, in the style it is written in (a stored Windows
  // path keeps its backslashes).
  QString folderWithDelimiter = r.Folder;
  if (!folderWithDelimiter.isEmpty() && !folderWithDelimiter.endsWith(u'/') && !folderWithDelimiter.endsWith(u'\\'))
    folderWithDelimiter += folderWithDelimiter.contains(u'\\') && !folderWithDelimiter.contains(u'/') ? u'\\' : u'/';
  const QString fullName = folderWithDelimiter + r.FileName;
  const QString& e = r.Extension;

  if (e == QLatin1String(".MDB"))
    return FormatConnectionTemplate(
        read("AccessConnectionString", p8 + QStringLiteral(";Data Source=%s;Persist Security Info=False")), {fullName});
  if (e == QLatin1String(".XLS"))
    return FormatConnectionTemplate(read("ExcelConnectionString", p8 + excelTail), {fullName, "8.0", header});
  if (e == QLatin1String(".XLSX") || e == QLatin1String(".XLSB") || e == QLatin1String(".XLSM")) {
    const QString version = e == QLatin1String(".XLSX")   ? QStringLiteral("12.0 Xml")
                            : e == QLatin1String(".XLSM") ? QStringLiteral("12.0 Macro")
                                                          : QStringLiteral("12.0");
    return FormatConnectionTemplate(read("ExcelXConnectionString", p12 + excelTail), {fullName, version, header});
  }
  if (e == QLatin1String(".TXT") || e == QLatin1String(".CSV"))
    return FormatConnectionTemplate(
        read("TextConnectionString", p8 + QStringLiteral(";Data Source=%s;Extended Properties=") + DoubleQuote +
                                         QStringLiteral("text;HDR=%s;FMT=Delimited") + DoubleQuote),
        {folderWithDelimiter, QStringLiteral("Yes")});
  if (e == QLatin1String(".DBF")) {
    // dBase and FoxPro name the folder without its closing delimiter.
    QString folder = folderWithDelimiter;
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
    if (r.IsFoxPro)
      return FormatConnectionTemplate(
          read("FoxProConnectionString", QStringLiteral("Provider=VFPOLEDB.1;Data Source=%s;Password=") + DoubleQuote +
                                             DoubleQuote + QStringLiteral(";Collating Sequence=MACHINE;")),
          {folder});
    return FormatConnectionTemplate(
        read("DBaseConnectionString",
             p8 + QStringLiteral(";Data Source=%s;Extended Properties=dBASE IV;User ID=Admin")),
        {folder});
  }
  return QString();
}

QString FileConnectionStringOf(const QString& fileName, bool columnNamesInFirstRow, const TMyIniFile* ini) {
  const QFileInfo info(fileName);
  const QString ext = u'.' + info.suffix().toUpper();
  if (IsSQLiteExtension(ext)) return QStringLiteral("Provider=QSQLITE;Data Source=") + info.absoluteFilePath();
  TFileConnectionRequest request;
  request.Extension = ext == QLatin1String(".ACCDB") ? QStringLiteral(".MDB") : ext;
  if (!HasFileConnectionTemplate(request.Extension)) return QString();
  request.Folder = info.absolutePath() + u'/';
  request.FileName = info.fileName();
  request.ColumnNamesInFirstRow = columnNamesInFirstRow;
  return BuildFileConnectionString(request, ini);
}
