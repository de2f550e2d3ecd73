// libFuzzer target: arbitrary bytes as a database connection string, as the fields the
// connection dialog builds one from, and as an odbc.ini file. The first byte chooses:
// - bit 0 clear: the rest is a connection string from a label file or the INI: split into
//   items, shown without its credentials, translated into a data source, read as the dialog's
//   choice; a choice of a server read from it builds a string that reads as the same choice;
// - bit 0 set: the rest is the dialog's fields separated by NUL (data source name, host,
//   port, database, user, password) for the kind of bits 1-2 (ODBC, PostgreSQL, MySQL). The
//   string built reads back as the same fields (no value adds or changes an item), and the
//   password shows nowhere in the string without credentials;
// - either way the rest is also the user's odbc.ini, whose section names the dialog lists.
// A string may be refused with EMyException; anything else is a fault.
#include <QFile>

#include "base/my_exception.h"
#include "document/data_sources/connection_choice.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/data_source_target.h"
#include "support/fuzz_support.h"

namespace {

// The dialog trims the data source name, the host and the database; the rest goes as it is.
bool SameServerChoice(const TConnectionChoice& a, TConnectionChoice b) {
  b.DataSourceName = b.DataSourceName.trimmed();
  b.Host = b.Host.trimmed();
  b.Database = b.Database.trimmed();
  if (a.Kind != b.Kind || a.User != b.User || a.Password != b.Password) return false;
  if (a.Kind == TConnectionKind::OdbcDataSource) return a.DataSourceName == b.DataSourceName;
  return a.Host == b.Host && a.Port == b.Port && a.Database == b.Database;
}

// The choice as the dialog hands it over: what a built string can carry at all.
bool Buildable(const TConnectionChoice& c) {
  for (const QString* field : {&c.DataSourceName, &c.Host, &c.Database, &c.User, &c.Password})
    if (field->contains(QChar(0))) return false;
  return true;
}

void ReadConnectionText(const QString& text) {
  try {
    (void)ParseConnectionString(text);
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  (void)ConnectionStringWithoutCredentials(text);
  (void)DatabaseCaptionName(text);
  try {
    (void)TranslateConnectionString(text);
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  const TConnectionChoice choice = ReadConnectionChoice(text);
  if (choice.Kind == TConnectionKind::File || !Buildable(choice)) return;
  const QString built = BuildChoiceConnectionString(choice, nullptr);
  if (built.isEmpty()) return;
  if (!SameServerChoice(ReadConnectionChoice(built), choice)) __builtin_trap();
}

void BuildFromFields(int kind, const QStringList& fields) {
  TConnectionChoice choice;
  choice.Kind = kind == 1   ? TConnectionKind::PostgreSQL
                : kind == 2 ? TConnectionKind::MySQL
                            : TConnectionKind::OdbcDataSource;
  choice.DataSourceName = fields.value(0);
  choice.Host = fields.value(1);
  choice.Port = qBound(0, fields.value(2).toInt(), 65535);
  choice.Database = fields.value(3);
  choice.User = fields.value(4);
  choice.Password = fields.value(5);
  const QString built = BuildChoiceConnectionString(choice, nullptr);
  if (built.isEmpty()) return;
  if (!SameServerChoice(ReadConnectionChoice(built), choice)) __builtin_trap();
  // The password must not show in what a caption or a log shows of the string. Only a
  // password that the string without it does not hold anyway can be looked for.
  if (choice.Password.size() >= 6) {
    TConnectionChoice without = choice;
    without.Password.clear();
    if (!BuildChoiceConnectionString(without, nullptr).contains(choice.Password) &&
        ConnectionStringWithoutCredentials(built).contains(choice.Password))
      __builtin_trap();
  }
}

void ReadOdbcIni(const QByteArray& bytes) {
  static const bool pointed = [] {
    qputenv("ODBCINI", QFile::encodeName(fuzz::Folder() + QStringLiteral("/odbc.ini")));
    qputenv("ODBCSYSINI", QFile::encodeName(fuzz::Folder() + QStringLiteral("/system")));
    return true;
  }();
  (void)pointed;
  if (fuzz::WriteInput(QStringLiteral("odbc.ini"), reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       std::size_t(bytes.size()))
          .isEmpty())
    return;
  for (const QString& name : OdbcDataSourceNames())
    if (name.isEmpty() || name.contains(u'\n') || name != name.trimmed()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("connection_string_fuzz");
  if (size < 1) return 0;
  const QByteArray rest = fuzz::Bytes(data + 1, size - 1);
  try {
    if (data[0] & 1) {
      QStringList fields;
      for (const QByteArray& field : rest.split('\0')) fields << QString::fromUtf8(field);
      BuildFromFields((data[0] >> 1) & 3, fields);
    } else {
      ReadConnectionText(QString::fromUtf8(rest));
    }
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  ReadOdbcIni(rest);
  return 0;
}
