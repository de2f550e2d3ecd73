/*
 * Puts a record condition where a query text says "{where}". The overloads with bound values walk
 * the placeholders from left to right and build text and value list in the same pass, so the
 * values follow the order of the "?" they add. Only the original text is searched, so a "{where}"
 * inside an inserted condition stays as it is.
 */
#include "document/data_sources/sql_condition.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& WherePlaceholder() {
  static const QRegularExpression pattern(QStringLiteral("\\{where\\}"), QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

}  // namespace

QString ApplyWhereClause(const QString& sql, const QString& condition, bool noCondition) {
  QString out = sql;
  out.replace(WherePlaceholder(), noCondition ? QStringLiteral(" 1=1 ") : condition);
  return out;
}

TBoundQuery ApplyWhereClause(const QString& sql, const QString& condition, bool noCondition,
                             const QList<TFieldValue>& values,
                             const std::function<QString(const QString&)>& quoteIdentifier) {
  const QString own = noCondition ? QStringLiteral(" 1=1 ") : condition;
  if (values.isEmpty()) return {ApplyWhereClause(sql, condition, noCondition), {}};
  // The parentheses hold an OR together: "a=1 OR b=2" narrowed by c gives "(a=1 OR b=2) AND c =
  // ?", while without them the AND would bind to b=2 alone.
  QString narrowed = QStringLiteral(" (") + own + u')';
  for (const TFieldValue& v : values)
    narrowed += QStringLiteral(" AND ") + quoteIdentifier(v.Field) +
                (v.Like ? QStringLiteral(" LIKE ?") : QStringLiteral(" = ?"));
  narrowed += u' ';
  TBoundQuery bound;
  qsizetype from = 0;
  QRegularExpressionMatch match;
  while ((match = WherePlaceholder().match(sql, from)).hasMatch()) {
    bound.Sql += sql.mid(from, match.capturedStart() - from) + narrowed;
    for (const TFieldValue& v : values) bound.Values << v.Value;
    from = match.capturedEnd();
  }
  bound.Sql += sql.mid(from);
  return bound;
}

TBoundQuery ApplyWhereClause(const QString& sql, const TBoundQuery& condition) {
  // A blank condition turns into a true one, so "WHERE {where}" remains valid SQL.
  const QString text = condition.Sql.trimmed().isEmpty() ? QStringLiteral(" 1=1 ") : condition.Sql;
  TBoundQuery bound;
  qsizetype from = 0;
  QRegularExpressionMatch match;
  while ((match = WherePlaceholder().match(sql, from)).hasMatch()) {
    bound.Sql += sql.mid(from, match.capturedStart() - from) + text;
    // Appends the list's elements: one value and two placeholders give two entries.
    bound.Values += condition.Values;
    from = match.capturedEnd();
  }
  bound.Sql += sql.mid(from);
  return bound;
}
