#pragma once
// Initial filtering of a record window: the operator types a value, a second database gives
// the value the window starts from. The button's query template has four "%s" places, filled
// in order by position (never by a format routine): the result column, the table and the
// search column take names quoted by the second connection, the fourth becomes a bound "?"
// (with the quotes around it, if any, dropped), so the typed value is only ever compared.

#include <QString>

#include "document/data_sources/sql_condition.h"

class TMyADOConnection;

// The template used when the button names none.
QString DefaultInitialFilteringQuery();

// The query for the template with the names already quoted. Throws EMyException when the
// template has not exactly four places, another "%" directive, or its fourth place sits
// inside a quoted text that it does not fill alone.
TBoundQuery FillInitialFilteringQuery(const QString& templ, const QString& quotedResultField,
                                      const QString& quotedTable, const QString& quotedSearchField,
                                      const QString& value);

struct TInitialFilteringRequest {
  QString ConnectionString;  // the second database (Base64 already decoded)
  QString Table;
  QString SearchField;
  QString ResultField;
  QString Query;  // the template (empty: the default)
  QString Value;  // what the operator typed
};

// Opens the second database, runs the query and gives the result column of its first record
// as text (empty when no record matches). Throws EMyException with the database's message.
QString RunInitialFiltering(const TInitialFilteringRequest& request);
