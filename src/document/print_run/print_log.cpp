#include "document/print_run/print_log.h"

#include "base/credential_mask.h"
#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/program_settings.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/label_named_file.h"
#include "document/print_run/log_stop_grace.h"
#include "document/print_run/print_counters.h"
#include "document/print_run/print_log_text.h"
#include "document/thermal_label.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <vector>

namespace {

struct TFixedItem {
  int ID;
  const char* Name;
};
constexpr TFixedItem FixedItems[] = {
    {10001, "LogLabelName"},   {10002, "LogQuantity"}, {10003, "LogCopies"},   {10004, "LogColumns"},
    {10005, "LogTime"},        {10006, "LogDate"},     {10007, "LogUserName"}, {10011, "LogWindowsUserName"},
    {10012, "LogPrintResult"},
};

const char* FixedItemName(int id) {
  for (const TFixedItem& item : FixedItems)
    if (item.ID == id) return item.Name;
  return nullptr;
}

// The sources that log, in their order, with their settings.
std::vector<std::pair<TLogSource, const TSaveToLogSettings*>> ActiveSources(TThermalLabel& label) {
  std::vector<std::pair<TLogSource, const TSaveToLogSettings*>> sources;
  const TSaveToLogSettings& own = label.FSaveToLogSettings;
  IProgramSettings& settings = label.Settings();
  if (own.FUseGlobalSettings && settings.PrintLogEnabled() && settings.ProgramLogSettings())
    sources.emplace_back(lsProgramLog, settings.ProgramLogSettings());
  if (own.FSaveToLogEnabled && !own.FUseGlobalSettings) sources.emplace_back(lsLabelLog, &own);
  const TSaveToLogSettings* archive = settings.ProgramArchiveSettings();
  if (own.FUseGlobalArchive && archive && archive->FSaveToLogEnabled) sources.emplace_back(lsArchive, archive);
  return sources;
}

// The object an item names; null for the fixed items and a missing object.
IThObjectModel* ItemObject(TThermalLabel& label, const TSaveToLogElement& element) {
  if (element.ID >= 0 && element.ID <= 9999) return label.GetModelByID(element.ID);
  if (element.ID >= 20000) return label.GetModel(element.Name);
  return nullptr;
}

// The item's name in the value list; empty for an item that takes no part.
QString ItemName(TThermalLabel& label, const TSaveToLogElement& element) {
  if (IThObjectModel* model = ItemObject(label, element)) return model->GetObjectName();
  const char* fixed = FixedItemName(element.ID);
  return fixed ? QString::fromLatin1(fixed) : QString();
}

QString WindowsStyleUserName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
  if (user.isEmpty()) return QString();
  return QSysInfo::machineHostName().toUpper() + u'\\' + user;
}

QString ItemValue(TThermalLabel& label, const TSaveToLogElement& element, bool toDatabase, int quantity, int copies,
                  int columns) {
  if (IThObjectModel* model = ItemObject(label, element)) {
    if (toDatabase && model->GetIsDate())
      return Delphi::DoubleToDateTime(model->GetDate()).toString(QStringLiteral("yyyy-MM-dd"));
    return model->GetText();
  }
  switch (element.ID) {
    case 10001:
      return QFileInfo(label.FName).fileName();
    case 10002:
      return QString::number(quantity);
    case 10003:
      return QString::number(copies);
    case 10004:
      return QString::number(columns);
    case 10005:
      return QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    case 10006:
      return toDatabase ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                        : QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    case 10007:
      return label.FUserName;
    case 10011:
      return WindowsStyleUserName();
    default:
      return QString();
  }
}

QString Unquoted(QString name) {
  if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\'')) name = name.mid(1, name.size() - 2);
  return name;
}

QString TextFileName(TThermalLabel& label, TLogSource source, const TSaveToLogSettings& settings) {
  const TMyIniFile* ini = label.GetIniFile();
  auto read = [&](const char* key) {
    return ini ? ini->ReadString(QStringLiteral("SavingToLog"), QLatin1String(key), QString()) : QString();
  };
  switch (source) {
    case lsProgramLog:
      return Unquoted(read("GlobalSettingsFilename"));
    case lsLabelLog:
      return Unquoted(settings.FLogUseGlobalFilename ? read("Filename") : settings.FLogFilename);
    case lsArchive:
      // The archive's settings show no file name, so a name of its own could only come from
      // editing the INI by hand: its lines go to the program's print-log file, which the
      // program's print-log settings show and set.
      return Unquoted(read("GlobalSettingsFilename"));
  }
  return QString();
}

// SQLite's answer that another connection holds the file (SQLITE_BUSY, SQLITE_LOCKED).
bool HeldByAnother(const QSqlDatabase& db, const QSqlError& error) {
  const int code = error.nativeErrorCode().toInt() & 0xff;
  return db.driverName() == QLatin1String("QSQLITE") && (code == 5 || code == 6);
}

// How long a SQLite file another program holds is waited for without a stop, as SQLite's own
// busy timeout would.
constexpr qint64 kHeldFileWaitMs = 5000;
// One step of that wait: short enough that a stop is seen soon.
constexpr int kHeldFileStepMs = 100;

void InsertRow(const TSaveToLogSettings& settings, const QStringList& columns, const QStringList& values,
               const std::function<bool()>& stopRequest) {
  TMyADOConnection connection;
  // A server that never answers and a SQLite file another program holds must not hold the print
  // past its stop: the connection waits in short steps that ask it.
  connection.SetStopRequest(stopRequest);
  connection.SetSQLiteBusyTimeout(kHeldFileStepMs);
  connection.SetMyConnectionString(LogDatabaseConnectionString(settings));
  connection.CheckWritable();
  connection.Open();
  QStringList quoted;
  for (const QString& column : columns) quoted << connection.QuoteIdentifier(column);
  QStringList marks;
  for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
  const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(connection.QuoteIdentifier(settings.FLogTableName), quoted.join(u','), marks.join(u','));
  QString error;
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QSqlQuery insert(connection.Database());
    bool done = insert.prepare(sql);
    if (done) {
      for (const QString& value : values) insert.addBindValue(value);
      done = insert.exec();
    }
    if (done) {
      error.clear();
      break;
    }
    error = insert.lastError().text();
    // Each try waited its short busy timeout; the stop is asked between them.
    if (!HeldByAnother(connection.Database(), insert.lastError()) || waited.hasExpired(kHeldFileWaitMs) ||
        (stopRequest && stopRequest()))
      break;
  }  // the query ends before its connection closes
  connection.Close();
  if (!error.isEmpty()) throw EMyException(error);
}
}  // namespace

QString LogDatabaseConnectionString(const TSaveToLogSettings& settings) {
  const QString cs = settings.FLogDatabaseConnectionString;
  if (cs.trimmed().isEmpty() || cs.contains(QLatin1String("Provider="), Qt::CaseInsensitive)) return cs;
  const QString protocol = settings.FLogDatabaseProtocol.toLower();
  QString driver;
  if (protocol.startsWith(QLatin1String("sqlite")))
    driver = QStringLiteral("QSQLITE");
  else if (protocol.startsWith(QLatin1String("postgres")))
    driver = QStringLiteral("QPSQL");
  else if (protocol.startsWith(QLatin1String("mysql")) || protocol.startsWith(QLatin1String("mariadb")))
    driver = QStringLiteral("QMYSQL");
  // In the string's own form: a ";" after the provider would make a PostgreSQL keyword list
  // ("host=db dbname=log") one item of the classic form.
  return driver.isEmpty() ? cs : WithConnectionProvider(cs, driver);
}

void CheckLabelLogFile(TThermalLabel& label) {
  for (const auto& [source, settings] : ActiveSources(label)) {
    // The program's log and archive, and a file name from the program INI, are the user's own.
    if (source != lsLabelLog || !settings->FLogToTextEnabled || settings->FLogUseGlobalFilename) continue;
    const QString fileName = TextFileName(label, source, *settings);
    if (!fileName.isEmpty()) CheckFileLabelAppendsTo(label, fileName, GetLangText(QStringLiteral("strLogFileRefused")));
  }
}

void InitSaveToLogValuesList(TThermalLabel& label) {
  label.SaveToLogValuesList.Clear();
  for (const auto& [source, settings] : ActiveSources(label)) {
    QStringList& list = label.SaveToLogValuesList.Of(source);
    for (const TSaveToLogElement& element : settings->FSaveToLogList) {
      const QString name = ItemName(label, element);
      if (!name.isEmpty()) list << name + u'=';
    }
  }
}

bool SaveToLogActive(TThermalLabel& label) { return !ActiveSources(label).empty(); }

void SaveToLog(TThermalLabel& label, int quantity, int copies, int columns, int printResult) {
  (void)printResult;  // the driver's FinishLabel sets LogPrintResult
  // Each source fills its own list with its own items: a source that logs fewer items (the
  // archive) must not leave another (the print log) with empty values for the ones it lacks.
  for (const auto& [source, settings] : ActiveSources(label)) {
    QStringList& list = label.SaveToLogValuesList.Of(source);
    list.clear();
    for (const TSaveToLogElement& element : settings->FSaveToLogList) {
      const QString name = ItemName(label, element);
      if (name.isEmpty() || element.ID == 10012) continue;
      SetLogValue(list, name, ItemValue(label, element, settings->FLogToDatabase, quantity, copies, columns));
    }
  }
}

QStringList SaveToLogWriteToFile(TThermalLabel& label, const TSaveToLogValues& logValues, const TLogStopGrace* grace) {
  QStringList errors;
  const std::function<bool()> stopRequest = grace ? grace->StopRequest() : PrintStopRequest(label);
  for (const auto& [source, settings] : ActiveSources(label)) {
    const QString d = settings->FLogDelimitingChar;
    const QString s = settings->FLogDividingChar;
    const QStringList& record = logValues.Of(source);
    QStringList line, header, columns, values;
    for (const TSaveToLogElement& element : settings->FSaveToLogList) {
      const QString name = ItemName(label, element);
      const QString value = name.isEmpty() ? QString() : LogValue(record, name);
      line << value;
      header << name;
      if (!element.FieldName.trimmed().isEmpty()) {
        columns << element.FieldName.trimmed();
        values << value;
      }
    }
    // The text line goes first, so a database failure never loses it.
    if (settings->FLogToTextEnabled) {
      const QString fileName = TextFileName(label, source, *settings);
      if (!fileName.isEmpty()) {
        const QString failure = AppendLogRecordToFile(
            fileName, PrintLogTextLine(line, s, d) + QStringLiteral("\r\n"),
            settings->FLogWriteColumnHeader ? PrintLogTextLine(header, s, d) + QStringLiteral("\r\n") : QString());
        if (!failure.isEmpty()) errors << failure;
      } else if (source == lsArchive) {
        // Said rather than writing nothing: the run reports it once, however many labels.
        const auto menu = [](const char* key) { return GetLangText(QLatin1String(key)).remove(QStringLiteral("...")); };
        errors << FillPlaceholders(GetLangText(QStringLiteral("strArchiveWithoutFileName")),
                                   {menu("mnuLabel"), menu("mnuSaveToLogSetup")});
      }
    }
    if (settings->FLogToDatabase && !columns.isEmpty()) {
      const QString connection = MaskCredentials(settings->FLogDatabaseConnectionString);
      // Past the stop's grace the rows left are not waited for: one reason tells them all.
      const QString givenUp = connection + QStringLiteral(": ") + GetLangText(QStringLiteral("strLogGivenUpAtStop"));
      if (grace && grace->Over()) {
        errors << givenUp;
        continue;
      }
      try {
        InsertRow(*settings, columns, values, stopRequest);
      } catch (const std::exception& e) {
        errors << (grace && grace->Over()
                       ? givenUp
                       : connection + QStringLiteral(": ") + MaskCredentials(QString::fromUtf8(e.what())));
      }
    }
  }
  return errors;
}

QString UpdatePrintStatusFile(TThermalLabel& label, TPrintStatus status, bool newFile) {
  if (!label.UpdatePrintStatusEnabled) return {};
  static const char* const Statuses[] = {"Printing", "Cancelled", "Finished"};
  const QString lines =
      QStringLiteral("#Quantity=%1\r\n").arg(label.FPrintingLabelNumber - 1) + QStringLiteral("#Time=") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("\r\n") +
      QStringLiteral("#Status=") + QLatin1String(Statuses[status]) + QStringLiteral("\r\n");
  const QString& file = label.UpdatePrintStatusFilename;
  return newFile ? ReplaceFileWithLogRecord(file, lines) : AppendLogRecordToFile(file, lines);
}
