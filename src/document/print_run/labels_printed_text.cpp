/*
 * Joins the reason a print ended with a clause on how many labels were printed.
 */
#include "document/print_run/labels_printed_text.h"

#include "app/language.h"
#include "base/joined_clauses.h"

QString WithLabelsPrinted(const QString& reason, qint64 printed, bool stopped) {
  // A count of 0 takes the same text after a failure or a stop; stopped matters only for other
  // counts.
  const QString told = printed == 0
                           ? GetLangText(QStringLiteral("strCmdNothingPrinted"))
                           : FillPlaceholders(GetLangText(stopped ? QStringLiteral("strCmdLabelsPrintedBeforeStop")
                                                                  : QStringLiteral("strCmdLabelsPrintedBeforeFailure")),
                                              {QString::number(printed)});
  return JoinedClauses(reason, told);
}
