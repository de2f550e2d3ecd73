/*
 * Connects to a database file, opens one of its tables and hands out the field texts of the
 * current record. OpenSource has to succeed before OpenTable, because the data set is built on the
 * connection. Both calls drop what they replace before trying the new one, so a failure never
 * leaves the former table in place. Two free functions carry the names between the ini file and
 * the program.
 */
#include "production/start_database.h"

#include <QFileInfo>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"

namespace {

const QString kSection = QStringLiteral("DatabaseSettings");

// The suffix is what follows the last dot, so "stock.2.csv" gives ".CSV"; a name without one gives
// an empty string, not a lone dot.
QString UpperExtension(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  return suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix.toUpper();
}

}  // namespace

TStartDatabaseSettings ReadStartDatabaseSettings(const TMyIniFile* ini) {
  TStartDatabaseSettings s;
  if (!ini) return s;
  s.Database = ini->ReadString(kSection, QStringLiteral("StartDatabase"), QString());
  s.Table = ini->ReadString(kSection, QStringLiteral("StartTable"), QString());
  s.LinkColumn = ini->ReadString(kSection, QStringLiteral("StartDatabaseLinkColumn"), QString());
  s.LabelColumn = ini->ReadString(kSection, QStringLiteral("StartDatabaseLabelColumn"), QString());
  return s;
}

// The link and label columns are read from the same section but not written here.
void WriteStartDatabaseSettings(TMyIniFile& ini, const QString& database, const QString& table) {
  ini.WriteString(kSection, QStringLiteral("StartDatabase"), database);
  ini.WriteString(kSection, QStringLiteral("StartTable"), table);
}

TStartDatabase::TStartDatabase() = default;
// Defined here because the header only forward-declares the types that the unique_ptr members
// delete.
TStartDatabase::~TStartDatabase() { Close(); }

QString TStartDatabase::ConnectionStringOf(const QString& fileName, const TMyIniFile* ini) {
  return FileConnectionStringOf(fileName, true, ini);
}

QString TStartDatabase::TableOfFile(const QString& fileName) {
  const QString ext = UpperExtension(fileName);
  if (ext == QLatin1String(".DBF") || ext == QLatin1String(".TXT") || ext == QLatin1String(".CSV"))
    return QFileInfo(fileName).fileName();
  return QString();
}

void TStartDatabase::OpenSource(const QString& fileName, const TMyIniFile* ini) {
  Close();
  const QString connectionString = ConnectionStringOf(fileName, ini);
  if (connectionString.isEmpty())
    throw EMyException(GetLangText(QStringLiteral("strUnsupportedDatabaseFormat")) + QStringLiteral(": ") +
                       QFileInfo(fileName).fileName());
  // Held locally until Open succeeds: if it throws, the members stay as Close left them, with no
  // connection and no file name.
  auto connection = std::make_unique<TMyADOConnection>();
  connection->SetMyConnectionString(connectionString);
  connection->Open();
  FConnection = std::move(connection);
  FFileName = fileName;
}

QStringList TStartDatabase::TableNames() {
  QStringList tables;
  if (!FConnection) return tables;
  // For "C:/data/items.dbf" the list is just "items.dbf", and the connection is not asked.
  const QString own = TableOfFile(FFileName);
  if (!own.isEmpty()) return {own};
  FConnection->GetTableNames(tables, false);
  return tables;
}

void TStartDatabase::OpenTable(const QString& table) {
  if (!FConnection) throw EMyException(QStringLiteral("No start database is open"));
  FTable.reset();
  FTableName.clear();
  auto dataSet = std::make_unique<TLabelDataSet>(TLabelDataSet::Table(*FConnection, table));
  dataSet->Open();
  FTable = std::move(dataSet);
  FTableName = table;
}

void TStartDatabase::Close() {
  // The data set refers to the connection, so it goes first.
  FTable.reset();
  FTableName.clear();
  if (FConnection) FConnection->Close();
  FConnection.reset();
  FFileName.clear();
}

QString TStartDatabase::FieldText(const QString& field) const {
  if (!FTable) return QString();
  return FTable->FieldText(field).value_or(QString());
}
