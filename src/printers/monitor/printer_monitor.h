#pragma once
// The printer status monitor's worker: polls a DPL printer on a serial port and reports each
// status text (printers/monitor/monitor_reply.h) to a receiver on the thread that made it.
//
// One poll every [Monitoring] Interval ms (default 500) of the given INI: take the device's lock
// for the poll (printers/ports/serial_port_lock.h: a poll that finds the port held by a print
// skips silently and the next one tries again), open the port with the [Monitoring] settings,
// send SOH "A", read up to 9 characters, close, give the lock back, report. A port that does not
// open is reported and tried again at the next poll.
//
// The port: COMn (its device by the registry's mapping), a device path, or a name whose digits
// make the COM number. Stop returns within about half a second plus one poll's read; a report
// that has not reached the receiver when the monitor stops is dropped.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TPrinterMonitor {
 public:
  using TReceiver = std::function<void(const QString& status)>;

  TPrinterMonitor(const QString& portName, const QString& iniPath, TReceiver receiver);
  ~TPrinterMonitor();
  TPrinterMonitor(const TPrinterMonitor&) = delete;
  TPrinterMonitor& operator=(const TPrinterMonitor&) = delete;

  void Stop();
  QString Device() const { return FDevice; }

  // The device a monitor port name reaches (empty when the name has none).
  static QString DeviceOfPortName(const QString& portName);

 private:
  void Run();

  QString FDevice;
  QString FIniPath;
  TReceiver FReceiver;
  int FInterval = 500;
  std::unique_ptr<QObject> FContext;  // reports are delivered through it; gone with the monitor
  std::atomic<bool> FStop{false};
  std::thread FThread;
};
