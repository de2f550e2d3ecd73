/*
 * Picks the records whose cell in one column fits a search value. The filter test runs first, so a
 * search that does not filter lists all records without looking the column up, and an unknown
 * column raises nothing there. Otherwise the column's type selects the comparison: a pattern for
 * text, numeric equality or exact text for the rest. Each path counts records upward from 1, which
 * keeps the result in table order.
 */
#include "document/data_sources/record_search.h"

#include <QRegularExpression>
#include <QVariant>

#include "app/language.h"
#include "base/my_exception.h"
#include "document/data_sources/data_source_texts.h"
#include "document/data_sources/label_data_set.h"

namespace {

// The pattern as a whole-text expression: literal characters, "*" and "%" for any run, and
// an open end, so a value matches the texts that begin with it.
QRegularExpression TextPattern(const QString& value) {
  // Escaping keeps characters such as "." literal. "ab*1" becomes "\Aab.*1.*\z", which matches
  // "AB-17".
  QString expression = QStringLiteral("\\A");
  for (const QChar c : value)
    expression += c == u'*' || c == u'%' ? QStringLiteral(".*") : QRegularExpression::escape(QString(c));
  expression += QStringLiteral(".*\\z");
  return QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption |
                                            QRegularExpression::UseUnicodePropertiesOption);
}

}  // namespace

bool HoldsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

bool SearchFilters(const TRecordSearch& search) {
  return !search.Column.isEmpty() && !search.Value.isEmpty() && search.Value != QStringLiteral("*");
}

QList<int> FindRecords(const TLabelDataSet& table, const TRecordSearch& search) {
  QList<int> found;
  const int count = table.RecordCount();
  if (!SearchFilters(search)) {
    for (int recNo = 1; recNo <= count; ++recNo) found << recNo;
    return found;
  }
  const int column = table.FindField(search.Column);
  if (column < 0) throw EMyException(DataSourceText(QStringLiteral("strDatabaseFieldNotFound"), search.Column));

  if (table.IsTextField(column)) {
    QString value = search.Value;
    // The leading star turns "begins with" into "contains": "12" becomes "*12" and also finds
    // "A123".
    if (!search.Accurate && !value.startsWith(u'*')) value.prepend(u'*');
    const QRegularExpression pattern = TextPattern(value);
    for (int recNo = 1; recNo <= count; ++recNo)
      if (pattern.match(table.ValueAt(recNo, column).toString()).hasMatch()) found << recNo;
    return found;
  }

  // A number column takes only a number; the column's type shows in its values.
  bool numeric = false;
  // The scan stops at the first number. In an empty table numeric stays false, so "abc" finds
  // nothing instead of throwing.
  for (int recNo = 1; recNo <= count && !numeric; ++recNo) numeric = HoldsNumber(table.ValueAt(recNo, column));
  bool isNumber = false;
  const double number = search.Value.trimmed().toDouble(&isNumber);
  if (numeric && !isNumber)
    throw EMyException(GetLangText("strIncorrectNumericValue") + QStringLiteral(": ") + search.Value);
  for (int recNo = 1; recNo <= count; ++recNo) {
    const QVariant cell = table.ValueAt(recNo, column);
    // A null can still carry a number type and converts to 0, so without this skip a search for 0
    // would find it.
    if (cell.isNull()) continue;
    if (numeric ? HoldsNumber(cell) && cell.toDouble() == number : cell.toString() == search.Value) found << recNo;
  }
  return found;
}
