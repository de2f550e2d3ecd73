#pragma once
// A PostgreSQL connect that a stop can end. libpq waits for a server's answer for as long as
// the connection's connect_timeout says, for ever when it says nothing, and asks nobody in
// between: a server that takes the connection and never answers would hold a print past its
// stop. So the connect goes in tries of libpq's shortest limit, the stop asked between them,
// until the connection's own limit (none, or its connect_timeout) ran out.

#include <QString>

struct TServerConnectTries {
  QString ConnectOptions;   // the driver's connect options with each try's limit in them
  int TryLimitSeconds = 2;  // libpq's shortest; libpq counts whole seconds, so a try may end after one
  // The connection's own limit; without one two minutes, as long as a print waits for a lock:
  // libpq alone would wait for ever, and a refusal that takes longer than a second (a slow name
  // lookup that fails) would be tried again until a stop.
  int OverallLimitMs = DefaultOverallLimitMs;
  static constexpr int DefaultOverallLimitMs = 120000;
};

// The tries for the driver's connect options (libpq keywords quoted, apart by ";"): a
// connect_timeout among them sets the overall limit (libpq takes a value below 2 as 2; 0 or a
// negative one, no limit to libpq, leaves the two minutes) and is replaced by the try's limit.
TServerConnectTries PostgreSqlConnectTries(const QString& connectOptions);

// Whether a failed try ran out of its time rather than being refused: refusals (no server,
// a wrong password) come at once, and libpq's words for a timeout may be translated.
bool TryRanOutOfTime(const TServerConnectTries& tries, qint64 triedMs);
