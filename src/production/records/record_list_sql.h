#pragma once
// The SQL of the record window's column lists, as pure text with "?" placeholders and the
// values bound to them: chosen values, search texts, the fixed value and the printed record
// numbers never become SQL text, whatever they hold. Names are quoted by the connection.
//
// Two ways of narrowing: locate mode (each list holds every value of its column for the choice
// made before it; typing moves the list) and filter mode (typing narrows the list itself by a
// LIKE pattern). Two sources: a table (each list is "select distinct" of its column, named B)
// or the button's query, whose "{where}" takes the conditions.
//
// Every list honours the fixed filter (Column0 = its value) and, for users who are not
// administrators, leaves out the records whose ID is in the printed-numbers file, in both
// modes and for both sources.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>

#include "document/data_sources/sql_condition.h"

inline constexpr int RecordListColumnCount = 6;

using TQuoteIdentifier = std::function<QString(const QString&)>;

struct TRecordListColumn {
  QString FieldName;   // the column shown; empty: not in use
  bool Shown = false;  // not hidden (a hidden column ends the cascade)
  QString SearchText;  // the text of its search field
  QVariant Chosen;     // the value of its current row (null when the list is empty); keeps its type
};

struct TRecordListSource {
  bool QueryMode = false;         // the button's query with "{where}"; else the table
  QString Query;                  // query mode: the button's SQL
  QString Table;                  // table mode: the table name already quoted by the connection
  bool LocateMode = false;        // DatabaseLocateSearch
  bool AccurateFiltering = true;  // prefix search; else anywhere
  QString FixedField;             // Column0: in force when both are not empty
  QString FixedValue;
  QStringList PrintedNumbers;  // record numbers to leave out (empty for administrators)
  int PrintedGroupSize = 500;  // at most this many numbers in one "not in (…)"
  TQuoteIdentifier Quote;      // the connection's QuoteIdentifier (throws for unsafe names)
  std::array<TRecordListColumn, RecordListColumnCount> Columns;
};

// The LIKE pattern of a search text: prefix search appends "%" (unless already there); search
// anywhere turns a leading "*" into "%" or puts "%" in front, then appends "%". An empty text
// matches everything ("%" or "%%").
QString SearchPattern(const QString& text, bool accurateFiltering);

// "(B.c like ?)" in table mode, "(c like ?)" in query mode, the pattern bound.
TBoundQuery ColumnCondition(const TRecordListSource& source, const QString& text, const QString& field);

// The conditions joined by " and " (empty ones left out), values in order.
TBoundQuery JoinConditions(const QList<TBoundQuery>& parts);

// The list of column 1 when the window is activated.
TBoundQuery FirstColumnList(const TRecordListSource& source);
// The list of column d (2 … 6) for the choice made in columns 1 … d − 1.
TBoundQuery CascadeList(const TRecordListSource& source, int column);
// Filter mode: the list of column k narrowed by its own search text (and the fixed filter).
TBoundQuery SearchList(const TRecordListSource& source, int column);

// The window's conditions: the fixed filter and the pattern of every search field that is not
// empty among columns 1 … lastColumn; lastCaption (when not null) stands for the last column's
// text (its button's caption). Column names without the table alias in query mode.
TBoundQuery BuildSearchWhere(const TRecordListSource& source, int lastColumn, const QString& lastCaption = {});
// The same as field/value pairs, for a label's own query (ApplyWhereClause's bound form).
QList<TFieldValue> SearchWhereValues(const TRecordListSource& source, int lastColumn, const QString& lastCaption = {});

// The number of labels read from a column of the matching records.
TBoundQuery QuantityLookup(const TRecordListSource& source, const QString& quantityField, int lastColumn,
                           const QString& lastCaption = {});

// "(B.ID not in (?, …))" for the printed numbers, in groups of at most PrintedGroupSize values
// joined by " and " (servers limit the values of one statement); whole numbers bound as
// numbers. Empty when there are none.
TBoundQuery PrintedRecordsCondition(const TRecordListSource& source);

// A value as it is bound: a whole number as a number, anything else as text.
QVariant BoundNumberOrText(const QString& text);
