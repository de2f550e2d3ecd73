// libFuzzer target: the button query a user types in the SQL editor on its way into the record
// window's SQL, with the search texts, the fixed value and the printed numbers the window adds
// (record_list_sql.h, ApplyWhereClause). The first byte holds the flags (bit 0 locate mode,
// bit 1 prefix search, bit 2 no label condition); the rest, split at NUL bytes, is the query,
// the label's condition, the fixed value, the printed numbers (comma-separated) and up to six
// search texts. Values from outside never become SQL text: when the query holds no "?" of its
// own, every statement made has exactly one "?" per bound value, and "{where}" is replaced
// once per occurrence with its values bound each time.
#include <QRegularExpression>

#include "production/records/record_list_sql.h"
#include "support/fuzz_support.h"

namespace {

void CheckSqlWhereBinding(const TBoundQuery& query, bool queryHasOwnPlaceholders) {
  if (!queryHasOwnPlaceholders && query.Sql.count(QLatin1Char('?')) != query.Values.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("sql_where_fuzz");
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const QList<QByteArray> parts = fuzz::Bytes(data + 1, size - 1).split('\0');
  const auto part = [&parts](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };

  TRecordListSource source;
  source.QueryMode = true;
  source.Query = part(0);
  source.LocateMode = flags & 1;
  source.AccurateFiltering = flags & 2;
  source.FixedField = QStringLiteral("Code");
  source.FixedValue = part(2);
  for (const QString& number : part(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) source.PrintedNumbers << number;
  source.PrintedGroupSize = 3;
  source.Quote = [](const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); };
  for (int i = 0; i < RecordListColumnCount; ++i) {
    source.Columns[size_t(i)].FieldName = QStringLiteral("F%1").arg(i + 1);
    source.Columns[size_t(i)].Shown = true;
    source.Columns[size_t(i)].SearchText = part(4 + i);
    source.Columns[size_t(i)].Chosen = part(4 + i);
  }
  const bool ownPlaceholders = source.Query.contains(QLatin1Char('?'));
  static const QRegularExpression where(QStringLiteral("\\{where\\}"), QRegularExpression::CaseInsensitiveOption);
  qsizetype places = 0;
  for (auto it = where.globalMatch(source.Query); it.hasNext(); it.next()) ++places;

  const TBoundQuery search = BuildSearchWhere(source, RecordListColumnCount);
  CheckSqlWhereBinding(search, false);
  const TBoundQuery narrowed = ApplyWhereClause(source.Query, search);
  if (narrowed.Values.size() != places * search.Values.size()) __builtin_trap();
  CheckSqlWhereBinding(narrowed, ownPlaceholders);

  const QList<TFieldValue> values = SearchWhereValues(source, RecordListColumnCount);
  const TBoundQuery labelQuery =
      ApplyWhereClause(source.Query, part(1), flags & 4, values, [](const QString& name) { return name; });
  if (labelQuery.Values.size() != places * values.size()) __builtin_trap();
  if (places == 0 && labelQuery.Sql != source.Query) __builtin_trap();

  CheckSqlWhereBinding(FirstColumnList(source), ownPlaceholders);
  for (int column = 2; column <= RecordListColumnCount; ++column)
    CheckSqlWhereBinding(CascadeList(source, column), ownPlaceholders);
  for (int column = 1; column <= RecordListColumnCount; ++column)
    CheckSqlWhereBinding(SearchList(source, column), ownPlaceholders);
  CheckSqlWhereBinding(QuantityLookup(source, QStringLiteral("Qty"), RecordListColumnCount), ownPlaceholders);
  CheckSqlWhereBinding(PrintedRecordsCondition(source), false);
  return 0;
}
