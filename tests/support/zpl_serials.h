#pragma once
// The serial numbers a ZPL II job prints, read from the job's bytes as the printer would count
// them: each format's ^SN start counted up by its step over its ^PQ. Header-only.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace TestEnv {

inline QStringList ZplSerials(const QByteArray& job) {
  static const QRegularExpression format(QStringLiteral(R"(\^XA((?:(?!\^XA).)*?)\^XZ)"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression serial(QStringLiteral(R"(\^SN([0-9]+),([0-9]+))"));
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ([0-9]+))"));
  QStringList serials;
  for (auto it = format.globalMatch(QString::fromLatin1(job)); it.hasNext();) {
    const QString body = it.next().captured(1);
    const auto sn = serial.match(body);
    if (!sn.hasMatch()) continue;
    const int count = pq.match(body).captured(1).toInt();
    const QString start = sn.captured(1);
    for (int n = 0; n < count; ++n)
      serials << QStringLiteral("%1").arg(start.toLongLong() + n * sn.captured(2).toLongLong(), start.size(), 10,
                                          QLatin1Char('0'));
  }
  return serials;
}

}  // namespace TestEnv
