#pragma once
// The controller a Modbus trigger reads: "host" (TCP port 502), "host:port", "[v6]" or
// "[v6]:port". A bare IPv6 address (two colons or more) keeps port 502, so stored values work
// unchanged.

#include <QString>
#include <optional>

struct TModbusHost {
  QString Host;
  int Port = 502;
  bool operator==(const TModbusHost&) const = default;
};

// None for an empty host, a bracket left open, or a port outside 1..65535.
std::optional<TModbusHost> ParseModbusHost(const QString& text);
