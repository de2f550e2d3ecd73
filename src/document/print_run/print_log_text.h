#pragma once
// The line a record of the print log's text file takes: its fields apart by the log's dividing
// text, in the way of CSV, so a CSV reader given the log's dividing and delimiting characters
// reads every record back whole, whatever its values hold.
//
// With a delimiting text, every field is delimited by it and the delimiting text inside a value
// is doubled: a value holding the dividing text or a line break stays one field of one record.
// A log without a delimiting text writes a field as it is, unless the field holds the dividing
// text, a line break (CR or LF) or a double quote: such a field is delimited by double quotes,
// a double quote inside it doubled, as CSV writers do when they quote only what needs it. Plain
// values then read as they always did, and a reader with CSV's default quote reads the others
// back whole; replacing the line breaks or dividers would change the value, and writing it raw
// would split its record.

#include <QString>
#include <QStringList>

// The fields of one record joined into its line, without the line's end.
QString PrintLogTextLine(const QStringList& fields, const QString& dividing, const QString& delimiting);
