#include "document/print_run/labels_printed_text.h"

#include "app/language.h"

QString WithLabelsPrinted(const QString& reason, qint64 printed, bool stopped) {
  const QString told = printed == 0
                           ? GetLangText(QStringLiteral("strCmdNothingPrinted"))
                           : FillPlaceholders(GetLangText(stopped ? QStringLiteral("strCmdLabelsPrintedBeforeStop")
                                                                  : QStringLiteral("strCmdLabelsPrintedBeforeFailure")),
                                              {QString::number(printed)});
  // One sentence: the reason's own full stop gives way to the count.
  QString joined = reason;
  if (joined.endsWith(u'.')) joined.chop(1);
  return joined + QStringLiteral("; ") + told;
}
