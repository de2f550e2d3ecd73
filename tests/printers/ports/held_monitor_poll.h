#pragma once
// A printer status monitor's poll that holds a serial device on a thread of its own until it
// is released, as a monitor does while it asks the printer. Header-only.

#include <QString>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "printers/ports/serial_port_lock.h"

namespace PortTest {

class THeldMonitorPoll {
 public:
  // Acquired says whether the poll got the device (waiting up to a second for it).
  explicit THeldMonitorPoll(const QString& device) {
    std::promise<bool> acquired;
    auto started = acquired.get_future();
    FThread = std::thread([this, device, &acquired] {
      TMonitorPollLock poll(device, std::chrono::milliseconds(1000));
      acquired.set_value(poll.Acquired());
      std::unique_lock<std::mutex> hold(FMutex);
      FRelease.wait(hold, [this] { return FReleased; });
    });
    Acquired = started.get();
  }
  ~THeldMonitorPoll() { Release(); }
  THeldMonitorPoll(const THeldMonitorPoll&) = delete;
  THeldMonitorPoll& operator=(const THeldMonitorPoll&) = delete;

  // Lets the device go and ends the thread.
  void Release() {
    {
      std::lock_guard<std::mutex> hold(FMutex);
      FReleased = true;
    }
    FRelease.notify_all();
    if (FThread.joinable()) FThread.join();
  }

  bool Acquired = false;

 private:
  std::mutex FMutex;
  std::condition_variable FRelease;
  bool FReleased = false;
  std::thread FThread;
};

}  // namespace PortTest
