#pragma once
// The open table or query of a label. Rows are fetched whole when it opens, so counting and
// moving both ways behave the same on every driver (dataset semantics: Bof after First, Eof
// after Next on the last record).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

class QSqlField;
class TMyADOConnection;

class TLabelDataSet {
 public:
  enum TKind { dkTable, dkQuery };

  // A table read by name, or a query with its SQL text; both on the connection (not owned).
  static TLabelDataSet Table(TMyADOConnection& connection, const QString& tableName);
  static TLabelDataSet Query(TMyADOConnection& connection, const QString& sql);
  // A query whose "?" placeholders take values, bound in order (never spliced into the text).
  static TLabelDataSet Query(TMyADOConnection& connection, const QString& sql, const QVariantList& values);

  TKind Kind() const { return FKind; }
  QString TableName() const { return FTableName; }
  QString SQL() const { return FSQL; }

  // Opens the connection when needed and reads the rows. Throws EMyException with the
  // driver's message (the dataset stays closed).
  void Open();
  void Close();
  bool Active() const { return FActive; }

  int RecordCount() const { return int(FRows.size()); }
  // 1-based number of the current record; 0 when there is none.
  int RecNo() const { return FRows.isEmpty() ? 0 : FRow + 1; }
  // Moves to record n (1-based), kept inside 1..RecordCount.
  void SetRecNo(int n);
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by distance records (negative: back) and returns how far it moved.
  int MoveBy(int distance);
  // True when the current record is the last one.
  bool IsAtLastRecord() const { return !FRows.isEmpty() && FRow + 1 == FRows.size(); }

  QStringList FieldNames() const { return FFields; }
  int FieldCount() const { return int(FFields.size()); }
  // Index of a field by name compared without case; -1 when none.
  int FindField(const QString& name) const;
  // The current record's text of a field; nothing when there is no such field, an empty
  // text when there is no current record.
  std::optional<QString> FieldText(const QString& name) const;
  // The text of a field in record recNo (1-based, kept inside the table) without moving;
  // nothing when there is no such field, an empty text when the table has no records.
  std::optional<QString> FieldTextAt(int recNo, const QString& name) const;
  // The same, throwing EMyException when the field does not exist.
  QString FieldByName(const QString& name) const;
  QVariant FieldValue(int index) const;
  // The value of field index in record recNo (1-based) without moving; null outside the table.
  QVariant ValueAt(int recNo, int index) const;
  // Whether a field holds text (filters compare it as text) and whether it is a long text
  // (a grid shows only its beginning). Both as the source declared the field when it opened.
  bool IsTextField(int index) const { return index >= 0 && index < FText.size() && FText[index]; }
  bool IsMemoField(int index) const { return index >= 0 && index < FMemo.size() && FMemo[index]; }
  // Writes value into a field of the current record and posts it; the record is found in
  // the table by all its current values. Only tables of SQLite files and servers take
  // writes: a text file or workbook is read into memory, where a write would be lost.
  // Throws EMyException: no such field or no current record, a query, a source that takes
  // no writes, the database's refusal, a record no longer in the table.
  void WriteFieldText(const QString& name, const QString& value);

 private:
  // Column name (lower case) to declared type of a SQLite file's table; empty otherwise.
  QHash<QString, QString> DeclaredSQLiteTypes() const;
  bool IsLongText(const QSqlField& field, const QString& declaredType) const;

  TLabelDataSet(TMyADOConnection& connection, TKind kind) : FConnection(&connection), FKind(kind) {}

  TMyADOConnection* FConnection;
  TKind FKind;
  QString FTableName;
  QString FSQL;
  QVariantList FValues;
  bool FActive = false;
  QStringList FFields;
  QVector<bool> FText, FMemo;
  QVector<QVector<QVariant>> FRows;
  int FRow = 0;
  bool FEof = true, FBof = true;
};
