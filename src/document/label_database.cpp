#include "document/label_database.h"

#include "document/data_sources/sql_condition.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/global_tables.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/data_source_texts.h"
#include "platform/folders.h"

namespace {

const QString DatabaseSection = QStringLiteral("DatabaseSettings");

// A path as a connection-string value: quoted when it holds what would end or quote it.
QString ConnectionPathValue(const QString& path) {
  if (!path.contains(u';') && !path.contains(u'"') && !path.contains(u'\'') && path == path.trimmed()) return path;
  QString quoted = path;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString DefaultSearch(const QString& storedPath, const QString& labelFileName) {
  if (QFileInfo(storedPath).isFile()) return QFileInfo(storedPath).absoluteFilePath();
  if (!labelFileName.isEmpty()) {
    const QString beside = Folders::ExtractFilePath(labelFileName) + Folders::ExtractFileName(storedPath);
    if (QFileInfo(beside).isFile()) return QFileInfo(beside).absoluteFilePath();
  }
  return QString();
}

int DefaultDatabaseErrorQuestion(const QString& message, const QString& connectionString) {
  const QString br = QStringLiteral("\n");
  QString text = DataSourceText(QStringLiteral("strCannotOpenDatabase"), u'"' + message + u'"');
  text += br + GetLangText(QStringLiteral("strConnectionString")) + QStringLiteral(": \"") + connectionString +
          QStringLiteral("\".");
  text += br + br + GetLangText(QStringLiteral("strTryOpenAgain")) + br + br +
          GetLangText(QStringLiteral("strYesTryAgainDatabaseOpen")) + br +
          GetLangText(QStringLiteral("strNoDisconnectDatabaseOpenLabel")) + br +
          GetLangText(QStringLiteral("strCancelCloseLabel"));
  // Unattended, the label opens without its database rather than asking forever.
  return ShowMessageBox(GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Warning, mbYesNoCancel, mrNo);
}

}  // namespace

QString ApplyLabelWhereClause(const QString& sql, const QString& where) {
  return ApplyWhereClause(sql, where, where.isEmpty());
}

TLabelDatabase::TLabelDatabase(TLabelDatabaseFields fields, TLabelDatabaseServices services)
    : F(fields), FServices(std::move(services)) {}

TLabelDatabase::~TLabelDatabase() {
  // The datasets read through their connections: drop them first.
  FTable.reset();
  FADOConn.reset();
  FUniqueValuesADOConnection.reset();
}

void TLabelDatabase::LogLine(const QString& line) {
  if (FServices.Log) FServices.Log(line);
}

QString TLabelDatabase::SearchDatabasePath(const QString& storedPath) {
  return FServices.SearchDatabasePath ? FServices.SearchDatabasePath(storedPath, F.LabelFileName)
                                      : DefaultSearch(storedPath, F.LabelFileName);
}

int TLabelDatabase::AskAfterError(const QString& message) {
  // Every credential item goes, "Jet OLEDB:Database Password" among them, not only Password and PWD.
  const QString shown = ConnectionStringWithoutCredentials(FConnectionString);
  const int answer = FServices.ShowDatabaseError ? FServices.ShowDatabaseError(message, shown)
                                                 : DefaultDatabaseErrorQuestion(message, shown);
  return answer == daRetry || answer == daCloseLabel ? answer : daDisconnect;
}

bool TLabelDatabase::GiveUpOpening(int answer) {
  if (answer != daCloseLabel) {
    DisconnectDatabase();
    return true;
  }
  // The label closes: it keeps the database it names, unmodified, so that closing it neither
  // asks to save nor saves it unbound.
  FTable.reset();
  FADOConn.reset();
  return false;
}

bool TLabelDatabase::LoadDatabase() {
  if (F.FullDatabaseName.size() < 3) return true;
  F.IsFoxPro = false;
  QString ext = Folders::ExtractFileExt(F.FullDatabaseName).toUpper();
  if (ext == QLatin1String(".DFP")) {
    // The mark hides the table's own extension: on a file system that tells letter cases
    // apart the table is found under ".dbf" as often as under ".DBF".
    const QString upper = Folders::ChangeFileExt(F.FullDatabaseName, QStringLiteral(".DBF"));
    const QString lower = Folders::ChangeFileExt(F.FullDatabaseName, QStringLiteral(".dbf"));
    F.FullDatabaseName = SearchDatabasePath(upper).isEmpty() && !SearchDatabasePath(lower).isEmpty() ? lower : upper;
    ext = QStringLiteral(".DBF");
    F.IsFoxPro = true;
  }
  // An Access 2007 file binds as the older Access files do.
  if (ext == QLatin1String(".ACCDB")) ext = QStringLiteral(".MDB");
  // A whole connection string is taken as it stands; its text is no file name to look for
  // (checked before the extension: such a string may well end in ".csv").
  const bool isConnectionString = F.FullDatabaseName.toUpper().contains(QLatin1String("DATA SOURCE"));
  QString found;
  if (!isConnectionString) {
    found = SearchDatabasePath(F.FullDatabaseName);
    if (found.isEmpty()) {
      // Something of that name that is no file (a pipe, a folder) is named for what it is.
      const QString beside = QFileInfo(F.FullDatabaseName).isRelative() && !F.LabelFileName.isEmpty()
                                 ? QFileInfo(F.LabelFileName).dir().filePath(F.FullDatabaseName)
                                 : F.FullDatabaseName;
      const QString text = MissingDataFileText(QFileInfo::exists(beside) ? beside : F.FullDatabaseName);
      if (FServices.ShowWarning)
        FServices.ShowWarning(GetLangText(QStringLiteral("strWarning")), text);
      else
        ShowMessageBox(GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Warning);
      return true;
    }
  }

  F.IsDBISAM = false;
  F.IsExcel = false;
  FConnectionString.clear();
  QString buildError;  // an INI template that does not fit fails like an opening
  const QString folder = Folders::ExtractFilePath(found);
  const QString fileName = Folders::ExtractFileName(F.FullDatabaseName);
  if (isConnectionString) {
    FConnectionString = F.ADOConnectionString;
    if (!F.GhostDatabaseUserName.isEmpty())
      FConnectionString =
          ReplaceConnectionCredentials(FConnectionString, F.GhostDatabaseUserName, F.GhostDatabasePassword);
  } else if (HasFileConnectionTemplate(ext)) {
    TFileConnectionRequest request;
    request.Extension = ext;
    request.IsFoxPro = F.IsFoxPro;
    request.ColumnNamesInFirstRow = F.ColumnNamesInFirstRow;
    request.WriteToExcelEnabled = F.WriteToExcelEnabled;
    // The templates put the path in unquoted; a path holding ";" or quotes goes in quoted.
    const bool folderOnly =
        ext == QLatin1String(".TXT") || ext == QLatin1String(".CSV") || ext == QLatin1String(".DBF");
    if (folderOnly || ConnectionPathValue(folder + fileName) == folder + fileName) {
      request.Folder = ConnectionPathValue(folder);
      request.FileName = fileName;
    } else {
      request.Folder = ConnectionPathValue(folder + fileName);
    }
    try {
      FConnectionString = BuildFileConnectionString(request, FServices.Ini);
    } catch (const EMyException& e) {
      buildError = e.Message();
    }
    F.IsExcel = ext != QLatin1String(".MDB") && ext != QLatin1String(".DBF");
  } else if (IsSQLiteExtension(ext) && IsSQLiteFile(found)) {
    FConnectionString = QStringLiteral("Provider=QSQLITE;Data Source=") + ConnectionPathValue(found);
  } else {
    return true;  // a file kind without a connection: nothing is bound
  }

  if (!FADOConn) FADOConn = std::make_unique<TMyADOConnection>();
  FADOConn->SetPathResolver([this](const QString& stored) { return SearchDatabasePath(stored); });
  FADOConn->SetIdentifierQuotesOverride(ReadIdentifierQuotesOverride(FServices.Ini));
  AskRunningPrintStop(*FADOConn);
  for (;;) {
    try {
      LogLine(QStringLiteral("Label: Database - set connection string"));
      if (!buildError.isEmpty()) throw EMyException(buildError);
      FADOConn->SetMyConnectionString(FConnectionString);
      break;
    } catch (const EMyException& e) {
      const int answer = AskAfterError(e.Message());
      if (answer == daRetry) continue;
      return GiveUpOpening(answer);
    }
  }

  if (F.DatabaseTableName.isEmpty() && ext != QLatin1String(".DBF") && FServices.SelectTable) FServices.SelectTable();

  const bool iniSql = FServices.Ini && FServices.Ini->ValueExists(DatabaseSection, QStringLiteral("SQL"));
  if (iniSql || (F.IsQuery && !F.Query.isEmpty())) {
    LogLine(QStringLiteral("Label: Database - open query"));
    OpenQuery();
  } else {
    FTable.reset();
    FTable = std::make_unique<TLabelDataSet>(
        TLabelDataSet::Table(*FADOConn, ext == QLatin1String(".DBF") ? fileName : F.DatabaseTableName));
  }

  if (FTable && FTable->Kind() == TLabelDataSet::dkTable && !FTable->TableName().isEmpty()) {
    LogLine(QStringLiteral("Label: Database - open table"));
    for (;;) {
      try {
        FTable->Open();
        break;
      } catch (const EMyException& e) {
        const int answer = AskAfterError(e.Message());
        if (answer == daRetry) continue;
        return GiveUpOpening(answer);
      }
    }
    LogLine(QStringLiteral("Label: Database - table opened"));
  }
  return true;
}

void TLabelDatabase::OpenQuery() {
  FTable.reset();
  if (!FADOConn) throw EMyException(QStringLiteral("The label has no database connection"));
  AskRunningPrintStop(*FADOConn);
  QString sql;
  QVariantList values;
  if (FServices.Ini && FServices.Ini->ValueExists(DatabaseSection, QStringLiteral("SQL"))) {
    // The table name reaches the SQL quoted, never as raw text.
    const QString table = FADOConn->PrepareTable(F.DatabaseTableName);
    sql = FServices.Ini->ReadString(DatabaseSection, QStringLiteral("SQL"), QStringLiteral("select * from {table}"));
    sql.replace(QStringLiteral("{table}"), table, Qt::CaseInsensitive);
  } else {
    // A file source holds no tables until one is read: read the label's own table first.
    if (!F.DatabaseTableName.isEmpty() && FADOConn->Target().Kind != TDataSourceKind::Server &&
        FADOConn->Target().Kind != TDataSourceKind::SQLiteFile)
      FADOConn->PrepareTable(F.DatabaseTableName);
    TMyADOConnection& connection = *FADOConn;
    const TBoundQuery bound =
        ApplyWhereClause(F.Query, F.QWhere, F.QWhere.isEmpty(), FBoundConditions,
                         [&connection](const QString& name) { return connection.QuoteIdentifier(name); });
    sql = bound.Sql;
    values = bound.Values;
  }
  auto query = std::make_unique<TLabelDataSet>(values.isEmpty() ? TLabelDataSet::Query(*FADOConn, sql)
                                                                : TLabelDataSet::Query(*FADOConn, sql, values));
  query->Open();
  FTable = std::move(query);
}

void TLabelDatabase::AskRunningPrintStop(TMyADOConnection& connection) const {
  connection.SetStopRequest(FServices.RunningPrintStop ? FServices.RunningPrintStop() : std::function<bool()>());
}

void TLabelDatabase::CloseDatabase() {
  if (FTable) FTable->Close();
  if (FADOConn) FADOConn->Close();
}

void TLabelDatabase::ReopenTable() {
  if (!TableActive()) return;
  const int recNo = FTable->RecNo();
  TLabelDataSet fresh = *FTable;
  FADOConn->Close();  // forgets what a file source read into memory
  AskRunningPrintStop(*FADOConn);
  fresh.Open();
  *FTable = std::move(fresh);
  FTable->SetRecNo(recNo);
}

void TLabelDatabase::DisconnectDatabase() {
  FTable.reset();
  FADOConn.reset();
  F.FullDatabaseName.clear();
  F.DatabaseTableName.clear();
  F.ADOConnectionString.clear();
  F.Modified = true;
}

QString TLabelDatabase::OpenUniqueValuesConnection() {
  if (!FUniqueValuesADOConnection) FUniqueValuesADOConnection = std::make_unique<TMyADOConnection>();
  if (!FUniqueValuesADOConnection->Connected()) {
    AskRunningPrintStop(*FUniqueValuesADOConnection);
    FUniqueValuesADOConnection->SetMyConnectionString(F.UniqueValuesDatabaseConnectionString);
    FUniqueValuesADOConnection->Open();
  }
  return FUniqueValuesADOConnection->ConnectionName();
}

std::optional<QString> TLabelDatabase::CurrentRecordField(const QString& field) const {
  if (!TableActive()) return std::nullopt;
  return FTable->FieldText(field);
}
