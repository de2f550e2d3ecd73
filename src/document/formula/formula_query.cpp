#include "document/formula/formula_query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "base/my_exception.h"

void TFormulaQuery::Close() {
  FActive = false;
  FFields.clear();
  FRows.clear();
  FRow = 0;
  FEof = FBof = true;
}

void TFormulaQuery::Open(const QString& sql) {
  Close();
  QSqlQuery q(FDb);
  q.setForwardOnly(true);
  if (!q.exec(sql)) throw EMyException(q.lastError().text());
  if (!q.isSelect()) throw EMyException(QStringLiteral("The statement returns no rows"));
  const QSqlRecord rec = q.record();
  for (int i = 0; i < rec.count(); ++i) FFields.append(rec.fieldName(i));
  while (q.next()) {
    QVector<QVariant> row(rec.count());
    for (int i = 0; i < rec.count(); ++i) row[i] = q.value(i);
    FRows.append(row);
  }
  FActive = true;
  First();
}

void TFormulaQuery::Exec(const QString& sql) {
  Close();
  QSqlQuery q(FDb);
  if (!q.exec(sql)) throw EMyException(q.lastError().text());
}

int TFormulaQuery::FieldPos(const QString& name, Qt::CaseSensitivity cs) const {
  for (int i = 0; i < FFields.size(); ++i)
    if (FFields[i].compare(name, cs) == 0) return i;
  return -1;
}

void TFormulaQuery::First() {
  FRow = 0;
  FBof = true;
  FEof = FRows.isEmpty();
}

void TFormulaQuery::Last() {
  FRow = qMax(0, int(FRows.size()) - 1);
  FEof = true;
  FBof = FRows.isEmpty();
}

void TFormulaQuery::Next() {
  if (FRow + 1 < FRows.size()) {
    ++FRow;
    FBof = false;
  } else {
    FEof = true;
  }
}

void TFormulaQuery::Prior() {
  if (FRow > 0) {
    --FRow;
    FEof = false;
  } else {
    FBof = true;
  }
}

QString TFormulaQuery::Value(int field) const {
  if (FRows.isEmpty() || field < 0 || field >= FFields.size()) return QString();
  return FRows[FRow][field].toString();
}
