/*
 * Polls a printer from a worker thread and hands each status text to a receiver. The constructor
 * resolves the device and the interval, then starts Run, which waits, queries the port under its
 * lock and queues the text through FContext to that object's thread. Stop sets FStop and joins;
 * the destructor calls it, so the thread has ended before the members go.
 */
#include "printers/monitor/printer_monitor.h"

#include "app/my_ini_file.h"
#include "base/char_classes.h"
#include "printers/monitor/monitor_reply.h"
#include "printers/ports/port_name.h"
#include "printers/ports/serial_port.h"
#include "printers/ports/serial_port_lock.h"

#include <chrono>

namespace {

constexpr int kSliceMs = 50;
constexpr std::chrono::milliseconds kPollLockWait{1000};
const QString kMonitoring = QStringLiteral("Monitoring");

}  // namespace

QString TPrinterMonitor::DeviceOfPortName(const QString& portName) {
  const TPortAddress address = ClassifyPortName(portName, [](const QString&) { return TQueueVerdict::Unknown; });
  if (address.Kind == TPortKind::Serial) return address.Path;
  // Digits are joined from anywhere in the name, so "Port 1-2" gives 12. Without digits, or with a
  // number too large for int, toInt returns 0 and the device is empty.
  QString digits;
  for (const QChar c : portName)
    if (IsDigit(c)) digits += c;
  const int number = digits.toInt();
  return number > 0 ? SerialDeviceForComPort(number) : QString();
}

TPrinterMonitor::TPrinterMonitor(const QString& portName, const QString& iniPath, TReceiver receiver)
    : FDevice(DeviceOfPortName(portName)),
      FIniPath(iniPath),
      FReceiver(std::move(receiver)),
      FContext(std::make_unique<QObject>()) {
  TMyIniFile ini(iniPath);
  ini.SetAutoSave(false);
  FInterval = std::max(ini.ReadInteger(kMonitoring, QStringLiteral("Interval"), 500), 1);
  // Started last, since Run reads FInterval, which is set just above.
  FThread = std::thread([this] { Run(); });
}

TPrinterMonitor::~TPrinterMonitor() { Stop(); }

void TPrinterMonitor::Stop() {
  FStop = true;
  if (FThread.joinable()) FThread.join();
}

void TPrinterMonitor::Run() {
  using Clock = std::chrono::steady_clock;
  while (!FStop.load()) {
    const auto next = Clock::now() + std::chrono::milliseconds(FInterval);
    while (!FStop.load() && Clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    if (FStop.load()) break;

    QString status;
    {
      // Declared before port, so it is released after port is gone; the block ends before the
      // report is queued.
      TMonitorPollLock lock(FDevice, kPollLockWait);
      if (!lock.Acquired()) continue;  // a print has the port: no poll, no report
      TSerialPort port(0, FIniPath, kMonitoring);
      port.SetDevicePath(FDevice);
      if (FDevice.isEmpty() || !port.Open()) {
        status = MonitorStatusText(TMonitorPoll::CannotOpenPort);
      } else {
        const bool sent = port.SendString(QByteArray("\x01"
                                                     "A")) > 0;
        const QByteArray reply = sent ? port.GetString(9, QByteArray()) : QByteArray();
        port.Close();
        status = MonitorStatusText(sent ? TMonitorPoll::Replied : TMonitorPoll::NothingSent, reply);
      }
    }
    // A stop during the poll discards the text just made.
    if (FStop.load()) break;
    QMetaObject::invokeMethod(
        FContext.get(), [receiver = FReceiver, status] { receiver(status); }, Qt::QueuedConnection);
  }
}
