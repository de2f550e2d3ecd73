#include "production/records/initial_filtering.h"

#include <QRegularExpression>

#include "app/language.h"
#include "base/my_exception.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"

namespace {

// Marks put into the places to see where the value goes and whether a fifth place exists;
// private-use characters, refused in the template and the names.
const QString ValueMark = QStringLiteral("\uE000value\uE001");
const QString FifthMark = QStringLiteral("\uE000fifth\uE001");

[[noreturn]] void Refuse(const QString& templ) {
  throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strInitialFilteringQueryRefused")), {templ}));
}

}  // namespace

QString DefaultInitialFilteringQuery() { return QStringLiteral("SELECT %s FROM %s WHERE %s = \"%s\""); }

TBoundQuery FillInitialFilteringQuery(const QString& templ, const QString& quotedResultField,
                                      const QString& quotedTable, const QString& quotedSearchField,
                                      const QString& value) {
  for (const QString& text : {templ, quotedResultField, quotedTable, quotedSearchField})
    if (text.contains(QChar(0xE000)) || text.contains(QChar(0xE001))) Refuse(templ);
  QString filled;
  try {
    filled = FormatConnectionTemplate(templ, {quotedResultField, quotedTable, quotedSearchField, ValueMark, FifthMark});
  } catch (const EMyException&) {
    Refuse(templ);
  }
  if (filled.count(ValueMark) != 1 || filled.contains(FifthMark)) Refuse(templ);
  const qsizetype at = filled.indexOf(ValueMark);
  const qsizetype end = at + ValueMark.size();
  const QChar before = at > 0 ? filled[at - 1] : QChar();
  const QChar after = end < filled.size() ? filled[end] : QChar();
  const auto isQuote = [](QChar c) { return c == u'"' || c == u'\''; };
  if (isQuote(before) && before == after) {
    filled.replace(at - 1, ValueMark.size() + 2, QStringLiteral("?"));
  } else if (isQuote(before) || isQuote(after)) {
    Refuse(templ);  // "'%s%%'": the value would be part of a literal, not a bound value
  } else {
    filled.replace(at, ValueMark.size(), QStringLiteral("?"));
  }
  return {filled, {value}};
}

QString RunInitialFiltering(const TInitialFilteringRequest& request) {
  TMyADOConnection connection;
  connection.SetMyConnectionString(request.ConnectionString);
  connection.Open();
  const QString table = connection.PrepareTable(request.Table);
  const TBoundQuery query =
      FillInitialFilteringQuery(request.Query.isEmpty() ? DefaultInitialFilteringQuery() : request.Query,
                                connection.QuoteIdentifier(request.ResultField), table,
                                connection.QuoteIdentifier(request.SearchField), request.Value);
  TLabelDataSet result = TLabelDataSet::Query(connection, query.Sql, query.Values);
  result.Open();
  QString value;
  if (result.RecordCount() > 0) {
    result.First();
    value = result.FieldValue(0).toString();
  }
  result.Close();
  connection.Close();
  return value;
}
