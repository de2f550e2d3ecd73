#include "document/data_sources/server_connect.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/my_exception.h"
#include "document/data_sources/data_source_target.h"
#include "document/data_sources/server_connect_tries.h"

namespace {

// Short enough that a stop is noticed well within a second, and that the designer's window
// answers while it waits.
constexpr std::chrono::milliseconds kStopSlice{100};

// What the caller and the connect's thread share; it lives as long as either holds it.
struct TConnectShare {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Finished = false;  // the connect ended: Opened or Error tell how
  bool Opened = false;    // open, and its driver belongs to Caller
  bool GivenUp = false;   // the caller stopped waiting at a stop
  QString Error;
  QThread* Caller = nullptr;
};

[[noreturn]] void ThrowGivenUp() {
  throw EMyException(QStringLiteral("The connection to the database server was given up at the stop"));
}

// The connect's thread: tries until the connection is open, refused, out of its limit, or given
// up by the caller.
void ConnectInTries(TConnectShare& share, const TDataSourceTarget& target, const QString& name) {
  bool opened = false;
  QString error;
  QSqlDriver* driver = nullptr;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(target.Driver, name);
    SetServerParameters(db, target);
    TServerConnectTries tries = ServerConnectTries(target.Driver, target.ConnectOptions);
    QElapsedTimer overall;
    overall.start();
    for (;;) {
      db.setConnectOptions(tries.ConnectOptions);
      QElapsedTimer tried;
      tried.start();
      if (db.open()) {
        opened = true;
        break;
      }
      if (!TryRanOutOfTime(tries, tried.elapsed()) || overall.elapsed() >= tries.OverallLimitMs) break;
      {
        std::lock_guard lock(share.Lock);
        if (share.GivenUp) break;
      }
      tries = ServerConnectTries(target.Driver, target.ConnectOptions, NextTryLimitSeconds(tries, overall.elapsed()));
    }
    if (opened)
      driver = db.driver();
    else
      error = db.lastError().text();
  }
  if (opened) {
    std::lock_guard lock(share.Lock);
    if (!share.GivenUp) {
      // Only the thread an object belongs to may hand it on.
      driver->moveToThread(share.Caller);
      share.Opened = true;
      share.Finished = true;
      share.Changed.notify_all();
      return;
    }
  }
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  std::lock_guard lock(share.Lock);
  share.Error = error;
  share.Finished = true;
  share.Changed.notify_all();
}

}  // namespace

void SetServerParameters(QSqlDatabase& db, const TDataSourceTarget& target) {
  db.setDatabaseName(target.DatabaseName);
  if (!target.HostName.isEmpty()) db.setHostName(target.HostName);
  if (target.Port > 0) db.setPort(target.Port);
  if (!target.UserName.isEmpty()) db.setUserName(target.UserName);
  if (!target.Password.isEmpty()) db.setPassword(target.Password);
  if (!target.ConnectOptions.isEmpty()) db.setConnectOptions(target.ConnectOptions);
}

bool OpenServerConnection(const TDataSourceTarget& target, const QString& connectionName,
                          const std::function<bool()>& stopRequest, QString& error) {
  // A stop asked for already still lets the connect have its first slice: a print stopped
  // while a label went out logs that label to a server that answers at once.
  auto share = std::make_shared<TConnectShare>();
  share->Caller = QThread::currentThread();
  try {
    // Detached: a connect given up at a stop ends on its own, after its caller went on.
    std::thread([share, target, connectionName] { ConnectInTries(*share, target, connectionName); }).detach();
  } catch (const std::system_error& e) {
    throw EMyException(QStringLiteral("The database server cannot be connected to: %1").arg(e.what()));
  }
  std::unique_lock lock(share->Lock);
  while (!share->Changed.wait_for(lock, kStopSlice, [&] { return share->Finished; })) {
    lock.unlock();
    const bool stop = stopRequest();  // not under the lock: in the designer it serves events
    lock.lock();
    if (share->Finished) break;
    if (stop) {
      share->GivenUp = true;
      ThrowGivenUp();
    }
  }
  error = share->Error;
  return share->Opened;
}
