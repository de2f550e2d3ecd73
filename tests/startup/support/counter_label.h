#pragma once
// The label the counter tests of the command line print, and the numbers read back from its
// ZPL II jobs. Header-only.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include "support/zpl_serials.h"

namespace CounterLabel {

// A ZPL II label (Zebra 105SL, 203 dpi) of 50 x 30 mm with a text Name and the given objects.
inline QByteArray LabelXml(const QString& settings, const QString& components) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns>%1<Components>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font></Component>"
             "%2</Components></Verolant>")
      .arg(settings, components)
      .toUtf8();
}

// A printer-font counter named Serial that starts at 000001.
inline QString Counter(const QString& extra) {
  return QStringLiteral(
             "<Component><Type>3</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Serial</ObjectName><Text>000001</Text><Font>2</Font>"
             "<IsCounter>1</IsCounter><Step>1</Step>%1</Component>")
      .arg(extra);
}

// The number n as the counter shows it.
inline QString Number(qsizetype n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// The serial numbers a ZPL II job prints (support/zpl_serials.h).
inline QStringList Serials(const QByteArray& job) { return TestEnv::ZplSerials(job); }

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
