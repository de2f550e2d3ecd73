/*
 * Runs the SELECT of a table or query, copies the whole result into memory and serves the cursor,
 * the field lookups and the text reads from that copy. Open fills the field names, the type flags
 * and the rows together and then goes to the first record; Close empties them. FRow is a
 * zero-based index, while the record numbers callers pass start at 1. WriteFieldText is the one
 * way back to the database: it updates the record there and changes the copy after that has
 * succeeded.
 */
#include "document/data_sources/label_data_set.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "base/my_exception.h"
#include "document/data_sources/data_source_texts.h"
#include "document/data_sources/my_ado_connection.h"
#include "platform/folders.h"

TLabelDataSet TLabelDataSet::Table(TMyADOConnection& connection, const QString& tableName) {
  TLabelDataSet set(connection, dkTable);
  set.FTableName = tableName;
  return set;
}

TLabelDataSet TLabelDataSet::Query(TMyADOConnection& connection, const QString& sql) {
  TLabelDataSet set(connection, dkQuery);
  set.FSQL = sql;
  return set;
}

TLabelDataSet TLabelDataSet::Query(TMyADOConnection& connection, const QString& sql, const QVariantList& values) {
  TLabelDataSet set = Query(connection, sql);
  set.FValues = values;
  return set;
}

void TLabelDataSet::Close() {
  FActive = false;
  FFields.clear();
  FText.clear();
  FMemo.clear();
  FRows.clear();
  FRow = 0;
  // With no rows both ends hold at once, so a loop that tests Eof or Bof stops immediately.
  FEof = FBof = true;
}

QHash<QString, QString> TLabelDataSet::DeclaredSQLiteTypes() const {
  QHash<QString, QString> types;
  if (FKind != dkTable || FConnection->Target().Kind != TDataSourceKind::SQLiteFile) return types;
  QSqlQuery q(FConnection->Database());
  if (!q.exec(QStringLiteral("PRAGMA table_info(") + FConnection->QuoteIdentifier(FTableName) + u')')) return types;
  while (q.next()) types.insert(q.value(1).toString().toLower(), q.value(2).toString());
  return types;
}

bool TLabelDataSet::IsLongText(const QSqlField& field, const QString& declaredType) const {
  // Files read into memory hold the plain texts of a row. A SQLite file declares a long text
  // as a text type without a length; a server's driver gives no length or one beyond 255.
  switch (FConnection->Target().Kind) {
    case TDataSourceKind::SQLiteFile: {
      if (declaredType.isEmpty()) return false;  // a query's column: not known
      // The first number after a parenthesis is taken as the length: VARCHAR(300) is long,
      // VARCHAR(40) is not, and TEXT, which has none, is long.
      static const QRegularExpression length(QStringLiteral(R"(\(\s*(\d+))"));
      const QRegularExpressionMatch match = length.match(declaredType);
      return !match.hasMatch() || match.captured(1).toInt() > 255;
    }
    case TDataSourceKind::Server:
      return field.length() < 0 || field.length() > 255;
    default:
      return false;
  }
}

void TLabelDataSet::Open() {
  // Closing first means that a failure further down leaves the dataset closed instead of showing
  // the previous rows.
  Close();
  FConnection->Open();
  // For a file source PrepareTable also imports the rows, so it has to run before the SELECT.
  const QString sql =
      FKind == dkTable ? QStringLiteral("SELECT * FROM ") + FConnection->PrepareTable(FTableName) : FSQL;
  QSqlQuery q(FConnection->Database());
  // The rows are read once, in order, so the driver need not keep them for moving back.
  q.setForwardOnly(true);
  if (FValues.isEmpty()) {
    if (!q.exec(sql)) throw EMyException(q.lastError().text());
  } else {
    if (!q.prepare(sql)) throw EMyException(q.lastError().text());
    for (const QVariant& value : FValues) q.addBindValue(value);
    if (!q.exec()) throw EMyException(q.lastError().text());
  }
  if (!q.isSelect()) throw EMyException(QStringLiteral("The statement returns no rows"));
  const QSqlRecord rec = q.record();
  QStringList fields;
  QVector<bool> text, memo;
  const QHash<QString, QString> declared = DeclaredSQLiteTypes();
  for (int i = 0; i < rec.count(); ++i) {
    fields << rec.fieldName(i);
    const QSqlField field = rec.field(i);
    const int type = field.metaType().id();
    // A column whose type the driver cannot tell counts as text.
    const bool isText = type == QMetaType::QString || type == QMetaType::UnknownType;
    text << isText;
    memo << (isText && IsLongText(field, declared.value(rec.fieldName(i).toLower())));
  }
  QVector<QVector<QVariant>> rows;
  while (q.next()) {
    QVector<QVariant> row(rec.count());
    for (int i = 0; i < rec.count(); ++i) row[i] = q.value(i);
    rows.append(std::move(row));
  }
  // next() returns false on an error as well as at the end, so this check keeps a broken fetch
  // from passing for a short table. The members are filled only after it.
  if (q.lastError().isValid()) throw EMyException(q.lastError().text());
  FFields = fields;
  FText = text;
  FMemo = memo;
  FRows = std::move(rows);
  FActive = true;
  First();
}

void TLabelDataSet::First() {
  FRow = 0;
  FBof = true;
  FEof = FRows.isEmpty();
}

void TLabelDataSet::Last() {
  // Without qMax an empty set would give index -1.
  FRow = qMax(0, int(FRows.size()) - 1);
  FEof = true;
  FBof = FRows.isEmpty();
}

// On the last record the row stays where it is and only Eof goes up, so a loop that tests Eof
// before each record still sees the last one.
void TLabelDataSet::Next() {
  if (FRow + 1 < FRows.size()) {
    ++FRow;
    FBof = false;
  } else {
    FEof = true;
  }
}

void TLabelDataSet::Prior() {
  if (FRow > 0) {
    --FRow;
    FEof = false;
  } else {
    FBof = true;
  }
}

// With three records, 0 goes to the first and 9 to the third. Unlike First and Last, landing on an
// end this way raises neither flag.
void TLabelDataSet::SetRecNo(int n) {
  if (FRows.isEmpty()) return;
  FRow = qBound(0, n - 1, int(FRows.size()) - 1);
  FBof = FEof = false;
}

// Next and Prior do the steps, so the flags follow. A step that only raises a flag is not counted:
// from record 2 of 3, MoveBy(5) stops on record 3 with Eof set and returns 1.
int TLabelDataSet::MoveBy(int distance) {
  int moved = 0;
  while (distance > 0 && !FEof) {
    const int before = FRow;
    Next();
    if (FRow == before) break;
    --distance;
    ++moved;
  }
  while (distance < 0 && !FBof) {
    const int before = FRow;
    Prior();
    if (FRow == before) break;
    ++distance;
    --moved;
  }
  return moved;
}

// When two columns share a name, as a join may give, the first one is found.
int TLabelDataSet::FindField(const QString& name) const {
  const QString bare = name.trimmed();
  for (int i = 0; i < FFields.size(); ++i)
    if (FFields[i].compare(bare, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TLabelDataSet::FieldValue(int index) const {
  if (FRows.isEmpty() || index < 0 || index >= FFields.size()) return QVariant();
  return FRows[FRow][index];
}

QVariant TLabelDataSet::ValueAt(int recNo, int index) const {
  if (recNo < 1 || recNo > FRows.size() || index < 0 || index >= FFields.size()) return QVariant();
  return FRows[recNo - 1][index];
}

std::optional<QString> TLabelDataSet::FieldText(const QString& name) const {
  const int index = FindField(name);
  if (index < 0) return std::nullopt;
  return FieldValue(index).toString();
}

std::optional<QString> TLabelDataSet::FieldTextAt(int recNo, const QString& name) const {
  const int index = FindField(name);
  if (index < 0) return std::nullopt;
  if (FRows.isEmpty()) return QString();
  // A record number outside the table is moved to the nearest end here, whereas ValueAt answers it
  // with a null value.
  return FRows[qBound(0, recNo - 1, int(FRows.size()) - 1)][index].toString();
}

QString TLabelDataSet::FieldByName(const QString& name) const {
  const std::optional<QString> text = FieldText(name);
  if (!text) throw EMyException(DataSourceText(QStringLiteral("strDatabaseFieldNotFound"), name));
  return *text;
}

void TLabelDataSet::WriteFieldText(const QString& name, const QString& value) {
  const int index = FindField(name);
  if (index < 0 || !FActive || FRows.isEmpty())
    throw EMyException(DataSourceText(QStringLiteral("strDatabaseFieldNotFound"), name));
  FConnection->CheckWritable();
  const TDataSourceKind kind = FConnection->Target().Kind;
  if (FKind != dkTable || (kind != TDataSourceKind::SQLiteFile && kind != TDataSourceKind::Server))
    ThrowNotSupportedYet(FKind == dkTable ? Folders::ExtractFileName(FConnection->Target().Path) : FSQL);
  const QString table = FConnection->PrepareTable(FTableName);
  QStringList conditions;
  QVariantList keys;
  const QVector<QVariant>& row = FRows[FRow];
  for (int i = 0; i < FFields.size(); ++i) {
    const QString column = FConnection->QuoteIdentifier(FFields[i]);
    // In SQL "= NULL" matches nothing, so a null value is tested with IS NULL and adds no key.
    // keys thus holds exactly the values for the "?" marks of the WHERE part, in their order.
    if (row[i].isNull()) {
      conditions << column + QStringLiteral(" IS NULL");
    } else {
      conditions << column + QStringLiteral(" = ?");
      keys << row[i];
    }
  }
  QSqlQuery q(FConnection->Database());
  if (!q.prepare(
          QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
              .arg(table, FConnection->QuoteIdentifier(FFields[index]), conditions.join(QStringLiteral(" AND ")))))
    throw EMyException(DataSourceText(QStringLiteral("strDatabaseRecordNotWritten"), q.lastError().text()));
  // Values are bound by position, and the "?" of SET stands before those of WHERE.
  q.addBindValue(value);
  for (const QVariant& key : keys) q.addBindValue(key);
  if (!q.exec())
    throw EMyException(DataSourceText(QStringLiteral("strDatabaseRecordNotWritten"), q.lastError().text()));
  // Another program may have changed or deleted the record since it was read.
  if (q.numRowsAffected() == 0)
    throw EMyException(DataSourceText(QStringLiteral("strDatabaseRecordNotWritten"), FTableName));
  // The copy must follow the database, or the next write to this record would look for the old
  // value and find nothing.
  FRows[FRow][index] = value;
}
