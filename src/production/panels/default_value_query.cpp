#include "production/panels/default_value_query.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "document/data_sources/my_ado_connection.h"
#include "production/panels/button_data_file.h"

TBoundQuery DefaultValueQuery(const TDefaultValueSource& source, const QString& quotedTable,
                              const QList<TColumnDefault>& columns, int column,
                              const std::function<QString(const QString&)>& quote) {
  if (column < 1 || column > columns.size() || columns[column - 1].Column.trimmed().isEmpty())
    throw EMyException(GetLangText(QStringLiteral("strColumn")) + QStringLiteral(" %1: ?").arg(column));
  const bool tableMode = !(source.IsQuery && !source.Query.trimmed().isEmpty());
  const QString alias = tableMode ? QStringLiteral("B.") : QString();

  TBoundQuery condition;
  QStringList parts;
  for (int i = 0; i < column - 1; ++i) {
    const QString name = columns[i].Column.trimmed();
    if (name.isEmpty()) continue;
    parts << alias + quote(name) + QStringLiteral(" = ?");
    condition.Values << columns[i].Value;
  }
  condition.Sql = parts.join(QStringLiteral(" and "));

  if (!tableMode) return ApplyWhereClause(source.Query, condition);

  const QString field = alias + quote(columns[column - 1].Column.trimmed());
  TBoundQuery result;
  result.Sql =
      QStringLiteral("SELECT DISTINCT ") + field + QStringLiteral(" FROM ") + quotedTable + QStringLiteral(" B");
  if (!condition.Sql.isEmpty()) result.Sql += QStringLiteral(" WHERE ") + condition.Sql;
  result.Sql += QStringLiteral(" ORDER BY ") + field;
  result.Values = condition.Values;
  return result;
}

QString DefaultValueConnectionString(const TDefaultValueSource& source, const TMyIniFile* ini) {
  if (!source.FileDatabase) return source.ConnectionString;
  return ButtonDataFileConnectionString(source.DatabaseFile, source.ColumnNamesInFirstRow, source.ResolveDatabase, ini);
}

QString DefaultValueTable(const TDefaultValueSource& source, TMyADOConnection& connection) {
  const QString table = (source.FileDatabase ? source.TableName : source.ConnectionTableName).trimmed();
  connection.Open();
  if (source.FileDatabase || !table.contains(u'.') || IsMemorySourceKind(connection.Target().Kind))
    return connection.PrepareTable(table);
  QStringList parts = StripIdentifierQuotes(table).split(u'.');
  for (QString& part : parts) part = connection.QuoteIdentifier(part);
  return parts.join(u'.');
}
