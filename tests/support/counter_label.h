#pragma once
// The label the counter tests print (the command line's, the designer's beside a station), and
// the numbers read back from its ZPL II jobs. Header-only.

#include <QString>
#include <QStringList>

#include "support/command_line_outcome.h"

namespace CounterLabel {

// A ZPL II label (Zebra 105SL, 203 dpi) of 50 x 30 mm with a text Name and the given objects,
// and the counter Serial that starts at 000001 (support/command_line_outcome.h).
inline QByteArray LabelXml(const QString& settings, const QString& components) {
  return OutcomeLabelXml(settings, components);
}
using ::Counter;
using ::Serials;

// The number n as the counter shows it.
inline QString Number(qsizetype n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// Every number from 1 to count printed exactly once: empty, or what went wrong.
inline QString EachNumberOnce(const QStringList& printed, int count) {
  QStringList twice, missing;
  for (int n = 1; n <= count; ++n) {
    const auto times = printed.count(Number(n));
    if (times == 0) missing << Number(n);
    if (times > 1) twice << Number(n);
  }
  // The first few of each kind tell enough.
  const auto some = [](const QStringList& numbers) { return numbers.mid(0, 20).join(u' '); };
  QString fault;
  if (printed.size() != count) fault += QStringLiteral("%1 printed, not %2. ").arg(printed.size()).arg(count);
  if (!twice.isEmpty()) fault += QStringLiteral("%1 printed twice: %2. ").arg(twice.size()).arg(some(twice));
  if (!missing.isEmpty()) fault += QStringLiteral("%1 never printed: %2.").arg(missing.size()).arg(some(missing));
  return fault;
}

}  // namespace CounterLabel
