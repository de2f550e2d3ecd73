#pragma once
// CSV files that formulas open, step through and read. A file is read whole when it is
// opened; changes stay in memory and never reach the disk.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Cuts a line into fields: blanks separate fields like the delimiter, except inside
// quotes, where a doubled quote stands for one.
QStringList SplitCsvFields(const QString& line, QChar delimiter, QChar quote);
// The inverse: fields holding the quote, the delimiter or a blank are quoted.
QString JoinCsvFields(const QStringList& fields, QChar delimiter, QChar quote);

class TCSVRecord {
 public:
  TCSVRecord(const QString& filename, QChar delimiter, QChar quote, bool fieldNameInFirstRow);

  int RecordCount() const;
  int FieldsCount() const;
  QString GetFieldName(int index) const;  // throws for a negative index
  int GetFieldPos(const QString& name) const;
  bool EOF_() const { return SEOF; }
  bool BOF_() const { return SBOF; }
  bool First();
  bool Last();
  bool Next();
  bool Prev();
  bool Go(int index);
  QString GetFieldValue(const QString& name) const;
  void SetFieldValue(const QString& name, const QString& value);
  bool AddRecord();
  bool DelRecord(int index);
  bool ClearFile();
  bool FindRecord(const QString& name, const QString& value);
  int GetPos() const { return Position; }

  const QString& Filename() const { return FFilename; }
  bool Opened() const { return FOpened; }

 private:
  int FieldNumber(const QString& name, bool anyInteger) const;
  int LineOfRecord(int record) const { return FieldNameInFirstRow ? record + 1 : record; }

  int Position = -1;
  QStringList Body;
  QChar Delimiter;
  QChar Quote;
  bool FieldNameInFirstRow = false;
  bool SEOF = false;
  bool SBOF = false;
  QString FFilename;
  bool FOpened = false;
};

// The CSV files of one evaluator, addressed by the name as the formula wrote it.
class TCSVFiles {
 public:
  ~TCSVFiles() { ClearFiles(); }

  void ClearFiles();
  int FindFile(const QString& name) const;
  bool OpenFile(const QString& name, const QString& delimiter, const QString& quote, bool fieldNameInFirstRow);
  bool CloseFile(const QString& name);

  int RecordCount(const QString& file) const;
  int FieldsCount(const QString& file) const;
  QString GetFieldName(const QString& file, int index) const;
  int GetFieldPos(const QString& file, const QString& name) const;
  bool EOF_(const QString& file) const;
  bool BOF_(const QString& file) const;
  bool First(const QString& file);
  bool Last(const QString& file);
  bool Next(const QString& file);
  bool Prev(const QString& file);
  bool Go(const QString& file, int index);
  QString GetFieldValue(const QString& file, const QString& name) const;
  void SetFieldValue(const QString& file, const QString& name, const QString& value);
  bool AddRecord(const QString& file);
  bool DelRecord(const QString& file, int index);
  bool ClearFile(const QString& file);
  bool FindRecord(const QString& file, const QString& name, const QString& value);
  int GetPos(const QString& file) const;

 private:
  TCSVRecord* Find(const QString& name) const;
  std::vector<std::unique_ptr<TCSVRecord>> FFiles;
};
