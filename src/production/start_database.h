#pragma once
// The start database: a table of its own whose records each name a label file and a link
// value, from which labels are printed record by record. It is opened from a database file
// through the same database layer the labels read, so any file kind the layer reads serves
// (SQLite, text, workbook, dBase, Access).

#include <QString>
#include <QStringList>
#include <memory>

class TLabelDataSet;
class TMyADOConnection;
class TMyIniFile;

// [DatabaseSettings] StartDatabase, StartTable, StartDatabaseLinkColumn and
// StartDatabaseLabelColumn.
struct TStartDatabaseSettings {
  QString Database;
  QString Table;
  QString LinkColumn;
  QString LabelColumn;
};
TStartDatabaseSettings ReadStartDatabaseSettings(const TMyIniFile* ini);
// Remembers the database and table last opened, for the next start.
void WriteStartDatabaseSettings(TMyIniFile& ini, const QString& database, const QString& table);

class TStartDatabase {
 public:
  TStartDatabase();
  ~TStartDatabase();
  TStartDatabase(const TStartDatabase&) = delete;
  TStartDatabase& operator=(const TStartDatabase&) = delete;

  // The connection string of a database file by its extension and the [DatabaseSettings]
  // templates of ini (may be null); a workbook's first row names its columns. Empty for a
  // file the layer does not read.
  static QString ConnectionStringOf(const QString& fileName, const TMyIniFile* ini);
  // The one table of a file that is a table by itself (.dbf, .txt, .csv); empty otherwise.
  static QString TableOfFile(const QString& fileName);

  // Closes what is open and connects to the file. Throws EMyException: a kind the layer does
  // not read, a file that cannot be opened.
  void OpenSource(const QString& fileName, const TMyIniFile* ini);
  // The tables of the open source.
  QStringList TableNames();
  // Reads a table of the open source. Throws EMyException.
  void OpenTable(const QString& table);
  void Close();

  QString FileName() const { return FFileName; }
  QString TableName() const { return FTableName; }
  // The open table; null before OpenTable.
  TLabelDataSet* Table() const { return FTable.get(); }
  // The current record's text of a field; empty without such a field or record.
  QString FieldText(const QString& field) const;

 private:
  std::unique_ptr<TMyADOConnection> FConnection;
  std::unique_ptr<TLabelDataSet> FTable;
  QString FFileName;
  QString FTableName;
};
