/*
 * Finds a cell text by key: column letters become 0-based indexes, the sheet name loses its query
 * quoting, and the rows are then scanned in order until the first match.
 */
#include "document/data_sources/workbook_lookup.h"

#include "app/workbook_sheet.h"
#include "base/my_exception.h"

namespace {

int Letter(QChar c) {
  // 0 means no letter, so callers use the result both as a test and as a digit.
  const char16_t u = c.toUpper().unicode();
  return u >= u'A' && u <= u'Z' ? int(u - u'A') + 1 : 0;
}

// A sheet name as the other spreadsheet programs quote it for a query.
QString SheetName(QString name) {
  name = name.trimmed();
  // Brackets go first because the dollar sign sits inside them: [Sheet1$] becomes Sheet1$, then
  // Sheet1.
  if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
  if (name.endsWith(u'$')) name.chop(1);
  return name;
}

int ColumnOrThrow(const QString& letters) {
  const std::optional<int> column = WorkbookColumnIndex(letters);
  if (!column) throw EMyException(QStringLiteral("\"%1\" is no workbook column (A to ZZ)").arg(letters));
  return *column;
}

}  // namespace

std::optional<int> WorkbookColumnIndex(const QString& letters) {
  const QString t = letters.trimmed();
  if (t.size() == 1 && Letter(t[0])) return Letter(t[0]) - 1;
  // ZZ gives 26 * 26 + 26 - 1 = 701, the highest index.
  if (t.size() == 2 && Letter(t[0]) && Letter(t[1])) return Letter(t[0]) * 26 + Letter(t[1]) - 1;
  return std::nullopt;
}

std::optional<QString> LookupWorkbookValue(const QString& fileName, const QString& keyColumn,
                                           const QString& resultColumn, const QString& keyValue,
                                           const QString& tableName) {
  const int key = ColumnOrThrow(keyColumn);
  const int result = ColumnOrThrow(resultColumn);
  for (const QStringList& row : ReadWorkbookSheet(fileName, SheetName(tableName))) {
    // The comparison is exact, case included. A row too short for the key column is passed over,
    // even when keyValue is empty.
    if (key < row.size() && row[key] == keyValue) return result < row.size() ? row[result] : QString();
  }
  return std::nullopt;
}
