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
  int OverallLimitMs = -1;  // the connection's own limit; -1 for none
};

// The tries for the driver's connect options (libpq keywords quoted, apart by ";"): a
// connect_timeout among them sets the overall limit (libpq takes a value below 2 as 2, and 0
// or a negative one as none) and is replaced by the try's limit.
TServerConnectTries PostgreSqlConnectTries(const QString& connectOptions);

// Whether a failed try ran out of its time rather than being refused: refusals (no server,
// a wrong password) come at once, and libpq's words for a timeout may be translated.
bool TryRanOutOfTime(const TServerConnectTries& tries, qint64 triedMs);
