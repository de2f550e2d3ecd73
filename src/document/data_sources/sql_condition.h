#pragma once
// The record condition of a label's query, and the values from outside that narrow it.
//
// The label's own condition is SQL its author wrote in the designer, so it goes into the
// query as written. A value from outside the label file (a search value typed or scanned at
// print time, a value read from a record) never becomes SQL text: it travels as a bound
// parameter, so a quote or "; DROP TABLE" in it is only ever compared, never run.

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// Every "{where}" (any case) becomes " 1=1 " when noCondition is set, else condition; a
// text without "{where}" comes back unchanged.
QString ApplyWhereClause(const QString& sql, const QString& condition, bool noCondition);

// A field compared with a value from outside: equal to it, or (Like) matching it as a LIKE
// pattern, "%" and "_" being the pattern's own wildcards.
struct TFieldValue {
  QString Field;
  QVariant Value;
  bool Like = false;
};

// A query text with "?" placeholders and the values bound to them, in order.
struct TBoundQuery {
  QString Sql;
  QVariantList Values;
};

// As above, and each "{where}" also requires every field to equal (or match) its value:
// " (condition) AND field = ? AND other LIKE ? ...", the field names quoted by quoteIdentifier (the
// connection's quoting) and the values bound once per "{where}". Without "{where}" the text
// and no values come back.
TBoundQuery ApplyWhereClause(const QString& sql, const QString& condition, bool noCondition,
                             const QList<TFieldValue>& values,
                             const std::function<QString(const QString&)>& quoteIdentifier);

// Every "{where}" (any case) becomes the bound condition, or " 1=1 " when its text is empty;
// its values are bound once per "{where}", in order.
TBoundQuery ApplyWhereClause(const QString& sql, const TBoundQuery& condition);
