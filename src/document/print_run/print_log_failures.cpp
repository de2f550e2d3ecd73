/*
 * Sums log failures by their exact text in a short list searched from the start, which Told turns
 * into one translated line per reason.
 */
#include "document/print_run/print_log_failures.h"

#include "app/language.h"

void TLogFailures::Add(const QString& reason, qint64 records) {
  for (auto& [known, count] : FReasons)
    if (known == reason) {
      count += records;
      return;
    }
  FReasons.append({reason, records});
}

void TLogFailures::Add(const TLogFailures& other) {
  // Goes through the other Add, so a reason both lists hold is summed, not listed twice.
  for (const auto& [reason, count] : other.FReasons) Add(reason, count);
}

QStringList TLogFailures::Told() const {
  QStringList told;
  for (const auto& [reason, count] : FReasons)
    told << FillPlaceholders(GetLangText(QStringLiteral("strLogRecordsNotWritten")), {reason, QString::number(count)});
  return told;
}
