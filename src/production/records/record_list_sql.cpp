#include "production/records/record_list_sql.h"

namespace {

bool InUse(const TRecordListColumn& column) { return column.Shown && !column.FieldName.isEmpty(); }

// A column name as the conditions of this source write it: "B." before it on a table.
QString Column(const TRecordListSource& source, const QString& field) {
  return (source.QueryMode ? QString() : QStringLiteral("B.")) + source.Quote(field);
}

bool FixedFilterInForce(const TRecordListSource& source) {
  return !source.FixedField.isEmpty() && !source.FixedValue.isEmpty();
}

TBoundQuery FixedCondition(const TRecordListSource& source) {
  if (!FixedFilterInForce(source)) return {};
  return {QStringLiteral("(") + Column(source, source.FixedField) + QStringLiteral(" = ?)"), {source.FixedValue}};
}

TBoundQuery Equals(const TRecordListSource& source, const TRecordListColumn& column) {
  return {QStringLiteral("(") + Column(source, column.FieldName) + QStringLiteral(" = ?)"), {column.Chosen}};
}

// "select distinct B.c from T B where … order by B.c", or the query with the conditions.
TBoundQuery ListOf(const TRecordListSource& source, const QString& field, const QList<TBoundQuery>& parts) {
  const TBoundQuery where = JoinConditions(parts);
  if (source.QueryMode) return ApplyWhereClause(source.Query, where);
  const QString column = Column(source, field);
  TBoundQuery list;
  list.Sql =
      QStringLiteral("select distinct ") + column + QStringLiteral(" from ") + source.Table + QStringLiteral(" B");
  if (!where.Sql.isEmpty()) list.Sql += QStringLiteral(" where ") + where.Sql;
  list.Sql += QStringLiteral(" order by ") + column;
  list.Values = where.Values;
  return list;
}

const TRecordListColumn& ColumnAt(const TRecordListSource& source, int column) {
  return source.Columns.at(size_t(qBound(1, column, RecordListColumnCount) - 1));
}

}  // namespace

QString SearchPattern(const QString& text, bool accurateFiltering) {
  QString pattern = text;
  if (!accurateFiltering) {
    if (pattern.startsWith(u'*'))
      pattern[0] = u'%';
    else if (!pattern.startsWith(u'%'))
      pattern.prepend(u'%');
    return pattern + u'%';
  }
  if (!pattern.endsWith(u'%')) pattern += u'%';
  return pattern;
}

TBoundQuery ColumnCondition(const TRecordListSource& source, const QString& text, const QString& field) {
  return {QStringLiteral("(") + Column(source, field) + QStringLiteral(" like ?)"),
          {SearchPattern(text, source.AccurateFiltering)}};
}

TBoundQuery JoinConditions(const QList<TBoundQuery>& parts) {
  TBoundQuery joined;
  for (const TBoundQuery& part : parts) {
    if (part.Sql.isEmpty()) continue;
    if (!joined.Sql.isEmpty()) joined.Sql += QStringLiteral(" and ");
    joined.Sql += part.Sql;
    joined.Values += part.Values;
  }
  return joined;
}

QVariant BoundNumberOrText(const QString& text) {
  bool whole = false;
  const qlonglong number = text.trimmed().toLongLong(&whole);
  return whole ? QVariant(number) : QVariant(text);
}

TBoundQuery PrintedRecordsCondition(const TRecordListSource& source) {
  const int groupSize = qMax(1, source.PrintedGroupSize);
  QList<TBoundQuery> groups;
  const QString id = Column(source, QStringLiteral("ID"));
  for (qsizetype from = 0; from < source.PrintedNumbers.size(); from += groupSize) {
    const QStringList group = source.PrintedNumbers.mid(from, groupSize);
    TBoundQuery part;
    QStringList marks;
    for (const QString& number : group) {
      marks << QStringLiteral("?");
      part.Values << BoundNumberOrText(number);
    }
    part.Sql = QStringLiteral("(") + id + QStringLiteral(" not in (") + marks.join(u',') + QStringLiteral("))");
    groups << part;
  }
  return JoinConditions(groups);
}

TBoundQuery FirstColumnList(const TRecordListSource& source) {
  const TRecordListColumn& first = ColumnAt(source, 1);
  QList<TBoundQuery> parts{FixedCondition(source)};
  // A table in filter mode narrows list 1 by its search text at once; a query does that only
  // when the operator searches (SearchList).
  if (!source.QueryMode && !source.LocateMode && !first.SearchText.isEmpty())
    parts << ColumnCondition(source, first.SearchText, first.FieldName);
  parts << PrintedRecordsCondition(source);
  return ListOf(source, first.FieldName, parts);
}

TBoundQuery CascadeList(const TRecordListSource& source, int column) {
  const TRecordListColumn& own = ColumnAt(source, column);
  QList<TBoundQuery> parts{FixedCondition(source)};
  for (int i = 1; i < column; ++i) {
    const TRecordListColumn& before = ColumnAt(source, i);
    if (!InUse(before)) continue;
    parts << (source.LocateMode ? Equals(source, before)
                                : ColumnCondition(source, before.SearchText, before.FieldName));
  }
  if (!source.QueryMode && !source.LocateMode && !own.SearchText.isEmpty())
    parts << ColumnCondition(source, own.SearchText, own.FieldName);
  parts << PrintedRecordsCondition(source);
  return ListOf(source, own.FieldName, parts);
}

TBoundQuery SearchList(const TRecordListSource& source, int column) {
  const TRecordListColumn& own = ColumnAt(source, column);
  QList<TBoundQuery> parts{FixedCondition(source)};
  // A query list always takes the pattern (an empty text matches everything); a table list
  // only a text that is not empty.
  if (source.QueryMode || !own.SearchText.isEmpty()) parts << ColumnCondition(source, own.SearchText, own.FieldName);
  parts << PrintedRecordsCondition(source);
  return ListOf(source, own.FieldName, parts);
}

TBoundQuery BuildSearchWhere(const TRecordListSource& source, int lastColumn, const QString& lastCaption) {
  QList<TBoundQuery> parts{FixedCondition(source)};
  for (int i = 1; i <= qMin(lastColumn, RecordListColumnCount); ++i) {
    const TRecordListColumn& column = ColumnAt(source, i);
    const QString text = (i == lastColumn && !lastCaption.isNull()) ? lastCaption : column.SearchText;
    if (column.FieldName.isEmpty() || text.isEmpty()) continue;
    parts << ColumnCondition(source, text, column.FieldName);
  }
  return JoinConditions(parts);
}

QList<TFieldValue> SearchWhereValues(const TRecordListSource& source, int lastColumn, const QString& lastCaption) {
  QList<TFieldValue> values;
  if (FixedFilterInForce(source)) values << TFieldValue{source.FixedField, source.FixedValue};
  for (int i = 1; i <= qMin(lastColumn, RecordListColumnCount); ++i) {
    const TRecordListColumn& column = ColumnAt(source, i);
    const QString text = (i == lastColumn && !lastCaption.isNull()) ? lastCaption : column.SearchText;
    if (column.FieldName.isEmpty() || text.isEmpty()) continue;
    values << TFieldValue{column.FieldName, SearchPattern(text, source.AccurateFiltering), true};
  }
  return values;
}

TBoundQuery QuantityLookup(const TRecordListSource& source, const QString& quantityField, int lastColumn,
                           const QString& lastCaption) {
  TBoundQuery where = BuildSearchWhere(source, lastColumn, lastCaption);
  const QString column = QStringLiteral("B.") + source.Quote(quantityField);
  TBoundQuery lookup;
  if (source.QueryMode) {
    // The query's own rows, narrowed by the conditions inside it.
    const TBoundQuery inner = ApplyWhereClause(source.Query, where);
    lookup.Sql =
        QStringLiteral("select distinct ") + column + QStringLiteral(" from (") + inner.Sql + QStringLiteral(") B");
    lookup.Values = inner.Values;
    return lookup;
  }
  lookup.Sql = QStringLiteral("select distinct ") + column + QStringLiteral(" from ") + source.Table +
               QStringLiteral(" B\nwhere\n") + (where.Sql.isEmpty() ? QStringLiteral("1=1") : where.Sql);
  lookup.Values = where.Values;
  return lookup;
}
