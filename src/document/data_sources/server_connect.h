#pragma once
// A server connect that a stop ends. Qt SQL's open() of a server driver blocks until the
// client library gives up and cannot be interrupted, and a connection may only be used on the
// thread its driver belongs to. So the connect runs on a short-lived thread of its own: it adds
// the connection under the name given, opens it in tries (server_connect_tries.h) and, once
// open, hands the driver over to the caller's thread. The caller waits in slices and asks the
// stop at each; at a stop it gives up at once and leaves the connect to its thread, which then
// ends by itself within a try: closes what it opened and removes its connection.
//
// A process that ends while such a thread still waits must not run the static destructors of
// Qt's libraries under it (src/startup/main.cpp ends a run a signal ended without them).

#include <QString>
#include <functional>

class QSqlDatabase;
struct TDataSourceTarget;

// Sets a server's host, port, user, password and connect options on a connection.
void SetServerParameters(QSqlDatabase& db, const TDataSourceTarget& target);

// Opens the target's server connection (a Server target whose driver is installed) under
// connectionName, a name no connection has. True once it is open: it is then registered under
// that name and belongs to the calling thread. False with the driver's words in error when the
// server refused it or its limit ran out (nothing is left registered then). Throws EMyException
// when stopRequest said stop (asked every tenth of a second, on the calling thread; in the
// designer it serves the window's events) before the connect ended: a connect that ends within
// the first tenth is not given up, whatever the stop says.
bool OpenServerConnection(const TDataSourceTarget& target, const QString& connectionName,
                          const std::function<bool()>& stopRequest, QString& error);
