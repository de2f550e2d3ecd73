#include "document/scales/trigger_host.h"

namespace {

std::optional<int> PortNumber(const QString& text) {
  bool ok = false;
  const int port = text.toInt(&ok);
  if (!ok || port < 1 || port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::optional<TModbusHost> ParseModbusHost(const QString& text) {
  const QString t = text.trimmed();
  TModbusHost result;
  if (t.startsWith(QLatin1Char('['))) {
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    result.Host = t.mid(1, close - 1);
    const QString rest = t.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(QLatin1Char(':'))) return std::nullopt;
      const auto port = PortNumber(rest.mid(1));
      if (!port) return std::nullopt;
      result.Port = *port;
    }
  } else if (t.count(QLatin1Char(':')) == 1) {
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    result.Host = t.left(colon);
    const auto port = PortNumber(t.mid(colon + 1));
    if (!port) return std::nullopt;
    result.Port = *port;
  } else {
    result.Host = t;  // a name, an IPv4 address or a bare IPv6 address
  }
  if (result.Host.isEmpty()) return std::nullopt;
  return result;
}
