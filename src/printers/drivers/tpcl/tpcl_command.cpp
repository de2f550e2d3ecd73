#include "printers/drivers/tpcl/tpcl_command.h"

#include "base/ansi_codec.h"

const QByteArray TpclCommandStart("\x1b", 1);
const QByteArray TpclCommandEnd("\n\0", 2);

QByteArray TpclCommand(const QString& text) { return TpclCommandStart + ToAnsi(text) + TpclCommandEnd; }

QString TpclSigned(std::int64_t value, int digits) {
  const std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
  return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
         QStringLiteral("%1").arg(magnitude, digits, 10, QLatin1Char('0'));
}

const TFieldValueTable& TpclValueTable() {
  static const TFieldValueTable table{{}, QString::fromLatin1("\x1b\n", 2) + QChar(0)};
  return table;
}

const TFieldValueTable& TpclParameterTable() {
  static const TFieldValueTable table{{}, TpclValueTable().Refused + QStringLiteral(",;")};
  return table;
}
