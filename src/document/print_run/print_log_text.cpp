/*
 * Builds one log line by quoting each field, or leaving it bare, on its own and then joining them.
 */
#include "document/print_run/print_log_text.h"

namespace {

// The delimiting text of a log that has none, for the fields that need one.
const QString CsvQuote = QStringLiteral("\"");

bool NeedsDelimiting(const QString& field, const QString& dividing) {
  // An empty dividing text must be ruled out first: contains() finds it in every field, so all
  // would be quoted.
  return (!dividing.isEmpty() && field.contains(dividing)) || field.contains(u'\r') || field.contains(u'\n') ||
         field.contains(CsvQuote);
}

QString Delimited(QString field, const QString& delimiting) {
  // With a double quote as delimiter, a"b becomes "a""b".
  return delimiting + field.replace(delimiting, delimiting + delimiting) + delimiting;
}

}  // namespace

QString PrintLogTextLine(const QStringList& fields, const QString& dividing, const QString& delimiting) {
  QStringList written;
  written.reserve(fields.size());
  for (const QString& field : fields) {
    if (!delimiting.isEmpty())
      written << Delimited(field, delimiting);
    else
      written << (NeedsDelimiting(field, dividing) ? Delimited(field, CsvQuote) : field);
  }
  return written.join(dividing);
}
