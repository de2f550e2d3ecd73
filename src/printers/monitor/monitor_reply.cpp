/*
 * Turns one poll's outcome and reply into a single status text. Outcomes without a reply return
 * first; the flags are then tested in order of priority, so the first match wins.
 */
#include "printers/monitor/monitor_reply.h"

#include "app/language.h"

QString MonitorStatusText(TMonitorPoll poll, const QByteArray& reply) {
  switch (poll) {
    case TMonitorPoll::CannotOpenPort:
      return GetLangText(QStringLiteral("strMonitorCannotOpenPort"));
    case TMonitorPoll::NothingSent:
      return GetLangText(QStringLiteral("strMonitorNoConnection"));
    case TMonitorPoll::Replied:
      break;
  }
  if (reply.size() < 8) return GetLangText(QStringLiteral("strMonitorIncompleteReply"));
  // Positions count from 1, so set(2) reads reply[1]; the size check above guarantees that they
  // exist.
  const auto set = [&reply](int position) { return reply[position - 1] == 'Y'; };
  const QString lineEnd = QStringLiteral("\r\n");
  if (set(2)) return GetLangText(QStringLiteral("strMonitorNoLabels")) + lineEnd;
  if (set(3)) return GetLangText(QStringLiteral("strMonitorNoRibbon")) + lineEnd;
  if (set(6)) return GetLangText(QStringLiteral("strMonitorPaused")) + lineEnd;
  if (set(1) || set(4) || set(5)) return GetLangText(QStringLiteral("strMonitorPrinting")) + lineEnd;
  return GetLangText(QStringLiteral("strMonitorReady"));
}
