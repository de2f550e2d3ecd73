#pragma once
// The query of the default-value chooser: the distinct values of one of a button's columns
// where the columns before it equal their chosen values. Names are quoted by the connection's
// rule and values are bound, so a quote or "OR 1=1" in a value is only ever compared.

#include <QList>
#include <QString>
#include <functional>

#include "document/data_sources/sql_condition.h"

// A button's database settings as the chooser needs them.
struct TDefaultValueSource {
  bool FileDatabase = true;     // a data file; else a connection string
  QString DatabaseFile;         // file database: the file (one pair of double quotes is taken off)
  QString TableName;            // file database: the table or sheet
  QString ConnectionString;     // otherwise: the connection string
  QString ConnectionTableName;  // otherwise: the table
  bool IsQuery = false;         // the button's query instead of the table
  QString Query;                // with "{where}" for the conditions
  bool ColumnNamesInFirstRow = false;
  QString ProgramIniFile;  // whose [DatabaseSettings] may replace the connection templates
  // Where a data file that is not where the button says is found now (empty: not found).
  std::function<QString(const QString&)> ResolveDatabase;
};

class TMyADOConnection;
class TMyIniFile;

// The connection string of the button's source: its own string, or one built for its data
// file by the file's extension (SQLite files directly, the others through the [DatabaseSettings]
// templates of ini, which may be null). Empty for a data file of a kind no template reads.
QString DefaultValueConnectionString(const TDefaultValueSource& source, const TMyIniFile* ini);

// The table the list reads from, quoted for the (open) connection; a file source reads it in.
// A server's "schema.table" has each part quoted. Throws EMyException like PrepareTable.
QString DefaultValueTable(const TDefaultValueSource& source, TMyADOConnection& connection);

// One column of the button and its chosen (default) value.
struct TColumnDefault {
  QString Column;
  QString Value;
};

// The query listing column `column` (counted from 1) of `columns`:
//  - table: SELECT DISTINCT B.c FROM table B WHERE B.c1 = ? and B.c2 = ? ORDER BY B.c
//  - query: the query with "{where}" replaced by c1 = ? and … (" 1=1 " for column 1)
// quotedTable is the table's name already quoted (PrepareTable); quote quotes a column name
// and throws EMyException for one it cannot quote safely.
TBoundQuery DefaultValueQuery(const TDefaultValueSource& source, const QString& quotedTable,
                              const QList<TColumnDefault>& columns, int column,
                              const std::function<QString(const QString&)>& quote);
