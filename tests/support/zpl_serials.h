#pragma once
// The serial numbers a ZPL II job prints, read from the job's bytes as the printer would count
// them: each format's ^SN start counted up by its step over its ^PQ. Header-only.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace TestEnv {

inline QStringList ZplSerials(const QByteArray& job) {
  static const QRegularExpression serial(QStringLiteral(R"(\^SN([0-9]+),([0-9]+))"));
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ([0-9]+))"));
  QStringList serials;
  // Each format from its last ^XA up to its ^XZ, found by position: a pattern over a format of
  // thousands of fields runs out of the matcher's stack and finds none.
  for (qsizetype from = 0, end; (end = job.indexOf("^XZ", from)) >= 0; from = end + 3) {
    const qsizetype at = job.lastIndexOf("^XA", end);
    if (at < from) continue;
    const QString body = QString::fromLatin1(job.mid(at + 3, end - at - 3));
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

// The job ends in a part of a label: bytes of it came after the last whole label (its format
// ending in ^XZ after the ^PQ), also when they are only the formats a label's job sends before
// its own. A port that failed there counts that label as used.
inline bool ZplEndsInAPartOfALabel(const QByteArray& job) {
  const qsizetype pq = job.lastIndexOf("^PQ");
  const qsizetype end = pq < 0 ? -1 : job.indexOf("^XZ", pq);
  return !job.mid(end < 0 ? 0 : end + 3).trimmed().isEmpty();
}

}  // namespace TestEnv
