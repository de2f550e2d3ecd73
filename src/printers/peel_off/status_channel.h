#pragma once
// The way a status question reaches the printer during the peel-off wait: the printer's own
// TCP connection, or its open device handle (serial or parallel port). The wait never owns
// either; it only borrows them between two labels.

#include <QByteArray>
#include <cstdint>
#include <memory>

class TCommDevice;
class TPrinterPort;
class TTCPPort;

class IStatusChannel {
 public:
  virtual ~IStatusChannel() = default;
  // A fresh connection for the next question; raises EMyException when the printer cannot
  // be reached.
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  // Raises when a connection fails; a short write on a device is ignored (the answer that
  // does not come makes the question repeat).
  virtual void Send(const QByteArray& question) = 0;
  // Up to len bytes (len > 0), or the bytes up to the terminator (len 0; the terminator is
  // not returned); empty when nothing came in time. Never more than MaxAnswerLength bytes.
  virtual QByteArray ReadAnswer(int len, const QByteArray& terminator) = 0;
};

// Longer answers are no status answer: reading stops there.
inline constexpr int MaxAnswerLength = 1024;

class TTcpStatusChannel : public IStatusChannel {
 public:
  explicit TTcpStatusChannel(TTCPPort& port) : FPort(port) {}
  void Connect() override;
  void Disconnect() override;
  void Send(const QByteArray& question) override;
  QByteArray ReadAnswer(int len, const QByteArray& terminator) override;

 private:
  TTCPPort& FPort;
  QByteArray FPending;  // what came after the line just read
};

class TDeviceStatusChannel : public IStatusChannel {
 public:
  explicit TDeviceStatusChannel(TCommDevice& device) : FDevice(device) {}
  void Connect() override {}
  void Disconnect() override {}
  void Send(const QByteArray& question) override;
  // One byte at a time, NUL bytes dropped; after a read that brought nothing it gives up
  // once len x 30 + 200 ms have passed since the read started.
  QByteArray ReadAnswer(int len, const QByteArray& terminator) override;

 private:
  TCommDevice& FDevice;
};

// The open connection of a printer port the wait can ask through: its TCP connection or its
// device; none for a file, a spooler job or a closed port.
std::unique_ptr<IStatusChannel> StatusChannelOf(TPrinterPort& port);
