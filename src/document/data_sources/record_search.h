#pragma once
// Finding the records of an open table by the value of one column, as the record grid's
// search does. A text column matches by pattern, without regard to case: the value finds
// the records whose text begins with it, or, for a search that is not accurate, those that
// contain it; "*" and "%" in the value stand for any run of characters. Any other column
// matches its value exactly, a number column by number.

#include <QList>
#include <QString>
#include <QVariant>

class TLabelDataSet;

struct TRecordSearch {
  QString Column;
  QString Value;
  bool Accurate = true;
};

// Whether a cell holds a number of the database (not a text that reads as one).
bool HoldsNumber(const QVariant& value);

// False when the search shows every record: no column, no value, or the value "*".
bool SearchFilters(const TRecordSearch& search);

// The numbers (from 1, in table order) of the records the search finds; every record when
// it does not filter. Throws EMyException for a column the table lacks and for a value a
// number column cannot hold.
QList<int> FindRecords(const TLabelDataSet& table, const TRecordSearch& search);
