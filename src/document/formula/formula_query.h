#pragma once
// The query of the SQL built-ins: one per evaluator, on the label's connection. Rows are
// fetched whole when the query opens, so that counting and moving both ways behave the
// same on every database driver (dataset semantics: BOF after First, EOF after Next at
// the last row).

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TFormulaQuery {
 public:
  bool HasConnection() const { return FDb.isValid(); }
  void SetConnection(const QSqlDatabase& db) { FDb = db; }
  bool Connected() const { return FDb.isValid() && FDb.isOpen(); }
  QString ConnectionName() const { return FDb.connectionName(); }

  // Both throw EMyException with the driver's message when the statement fails.
  void Open(const QString& sql);
  void Exec(const QString& sql);
  void Close();
  bool Active() const { return FActive; }

  int RecordCount() const { return int(FRows.size()); }
  int FieldCount() const { return int(FFields.size()); }
  QString FieldName(int index) const { return FFields.value(index); }
  int FieldPos(const QString& name, Qt::CaseSensitivity cs) const;
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  void First();
  void Last();
  void Next();
  void Prior();
  // Text of a field of the current row; empty without a current row.
  QString Value(int field) const;

 private:
  QSqlDatabase FDb;
  bool FActive = false;
  QStringList FFields;
  QVector<QVector<QVariant>> FRows;
  int FRow = 0;
  bool FEof = true, FBof = true;
};
