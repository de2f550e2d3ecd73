#pragma once
// The limits of a server connect. The clients of PostgreSQL, MySQL and ODBC wait for a server
// that takes the connection and never answers for as long as their connect limit says, for ever
// when it says nothing, and cannot be interrupted. So a connect goes in tries of a limit of the
// client's own until the connection's limit (its own, or two minutes) ran out: a connect that a
// stop gave up on its thread (server_connect.h) ends by itself within a try. The tries grow
// from the clients' shortest limit, each twice the one before, so a server slower than a try
// (one that looks up every client's name before it answers) is still connected to.

#include <QString>

struct TServerConnectTries {
  QString ConnectOptions;                         // the driver's connect options with each try's limit in them
  int TryLimitSeconds = FirstTryLimitSeconds;     // the clients count whole seconds: a try may end a second early
  static constexpr int FirstTryLimitSeconds = 2;  // libpq's shortest
  // The connection's own limit; without one two minutes, as long as a print waits for a lock:
  // the clients alone would wait for ever, and a refusal that takes longer than a second (a
  // slow name lookup that fails) would be tried again until a stop.
  int OverallLimitMs = DefaultOverallLimitMs;
  static constexpr int DefaultOverallLimitMs = 120000;
};

// The tries for a driver's connect options (apart by ";"; libpq's keywords quoted): the
// driver's limit among them (QPSQL connect_timeout, QMYSQL MYSQL_OPT_CONNECT_TIMEOUT, QODBC
// SQL_ATTR_LOGIN_TIMEOUT) sets the overall limit (a value below 2 counts as 2; 0 or a negative
// one, no limit to the client, leaves the two minutes) and is replaced by the try's limit.
// Another driver's options are kept as they are, with no limit of a try.
TServerConnectTries ServerConnectTries(const QString& driver, const QString& connectOptions,
                                       int tryLimitSeconds = TServerConnectTries::FirstTryLimitSeconds);

// The limit of the try after the one of tries, elapsedMs into the connect: twice that one,
// no longer than what is left of the overall limit, and never below the first.
int NextTryLimitSeconds(const TServerConnectTries& tries, qint64 elapsedMs);

// Whether a failed try ran out of its time rather than being refused: refusals (no server,
// a wrong password) come at once, and the clients' words for a timeout may be translated.
bool TryRanOutOfTime(const TServerConnectTries& tries, qint64 triedMs);
