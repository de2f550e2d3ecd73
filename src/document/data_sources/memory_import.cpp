/*
 * Loads rows of text into a table of a SQLite database. ImportRows drops a table of the same name,
 * creates a new one with the names ImportColumnNames works out, and inserts the rows in one
 * transaction through one prepared statement. Names cannot be bound as values are, so SQLiteQuoted
 * escapes them for the statement text.
 */
#include "document/data_sources/memory_import.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "base/my_exception.h"

QString SQLiteQuoted(const QString& name) {
  if (name.contains(QChar(0))) throw EMyException(QStringLiteral("A name holds a NUL character"));
  QString quoted = name;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QStringList ImportColumnNames(const std::vector<QStringList>& rows, bool hasHeader) {
  // The widest row sets the number of columns, so cells beyond the header's end are kept, under
  // numbered names.
  qsizetype width = 0;
  for (const QStringList& row : rows) width = qMax(width, row.size());
  QStringList names;
  QSet<QString> used;  // SQLite compares column names without case
  for (qsizetype c = 0; c < width; ++c) {
    QString name = hasHeader && !rows.empty() ? rows.front().value(c).trimmed() : QString();
    name.remove(QChar(0));
    if (name.isEmpty()) name = QStringLiteral("F%1").arg(c + 1);
    const QString base = name;
    // Numbers are tried on the base name until one is free: A, a, A becomes A, a1, A2.
    for (int n = 1; used.contains(name.toLower()); ++n) name = base + QString::number(n);
    used.insert(name.toLower());
    names << name;
  }
  return names;
}

void ImportRows(QSqlDatabase& db, const QString& tableName, const std::vector<QStringList>& rows, bool hasHeader) {
  const QStringList columns = ImportColumnNames(rows, hasHeader);
  const QString table = SQLiteQuoted(tableName);
  QSqlQuery q(db);
  auto run = [&](const QString& sql) {
    if (!q.exec(sql)) throw EMyException(q.lastError().text());
  };
  run(QStringLiteral("DROP TABLE IF EXISTS ") + table);
  QStringList defs, marks;
  for (const QString& c : columns) {
    defs << SQLiteQuoted(c) + QStringLiteral(" TEXT");
    marks << QStringLiteral("?");
  }
  // A file without any cell still makes a table, of one column, so that opening it works.
  if (defs.isEmpty()) defs << QStringLiteral("\"F1\" TEXT");
  run(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
  if (columns.isEmpty()) return;
  // One transaction spares SQLite a commit for each row, and a failed insert rolls back to the
  // empty table.
  if (!db.transaction()) throw EMyException(db.lastError().text());
  if (!q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QStringLiteral(", "))))) {
    db.rollback();
    throw EMyException(q.lastError().text());
  }
  for (size_t r = hasHeader ? 1 : 0; r < rows.size(); ++r) {
    // Each column is bound for each row, so a short row takes no cell over from the row before.
    for (qsizetype c = 0; c < columns.size(); ++c)
      q.bindValue(int(c), c < rows[r].size() ? QVariant(rows[r][c]) : QVariant(QMetaType(QMetaType::QString)));
    if (!q.exec()) {
      const QString error = q.lastError().text();
      db.rollback();
      throw EMyException(error);
    }
  }
  if (!db.commit()) throw EMyException(db.lastError().text());
}
