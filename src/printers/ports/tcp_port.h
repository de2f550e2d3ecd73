#pragma once
// A TCP connection to a network printer (port 9100 unless told otherwise), on POSIX
// sockets. Connect, write and read all run under timeouts, so a printer that is off or
// stalls never hangs the program:
//   connect: the larger of the read total constant and the write total constant;
//   write:   the write total constant without any progress (a peer that stops reading is
//            found once the socket buffers are full and nothing moves for that long);
//   read:    the read total constant.

#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

// Raised by SendBuffer: the connection failed after Written bytes.
class ETCPSendError : public std::runtime_error {
 public:
  ETCPSendError(std::int64_t written, int error);
  std::int64_t Written() const { return FWritten; }
  int Error() const { return FError; }

 private:
  std::int64_t FWritten;
  int FError;
};

class TTCPPort {
 public:
  // Port 0 means 9100. Timeouts: 50, 10, 5000, 50, 3000 ms; with both iniName and section
  // given, [section] ReadIntervalTimeout (50), ReadTotalTimeoutMultiplier (10),
  // ReadTotalTimeoutConstant (500), WriteTotalTimeoutMultiplier (50) and
  // WriteTotalTimeoutConstant (3000) of that file instead.
  TTCPPort(const QString& ip, std::uint32_t portNumber, const QString& iniName, const QString& section);
  ~TTCPPort();
  TTCPPort(const TTCPPort&) = delete;
  TTCPPort& operator=(const TTCPPort&) = delete;

  QString IP() const { return FIP; }
  void SetIP(const QString& ip) { FIP = ip; }
  std::uint32_t PortNumber() const { return FPortNumber; }
  void SetPortNumber(std::uint32_t port) { FPortNumber = port ? port : 9100; }
  const TCommTimeouts& Timeouts() const { return FTimeouts; }
  // Timeout of one read (the read total constant), in milliseconds.
  std::uint32_t ReadTimeout() const { return FTimeouts.ReadTotalTimeoutConstant; }

  // Closes (notifying the peer), then connects; true when connected. LastError() tells why not.
  bool Open();
  // Never raises. With notifyPeer the sending side is shut down first.
  void Close(bool notifyPeer);
  bool Connected() const { return FSocket >= 0; }
  // errno of the last failure, or a resolver code (EAI_*) for an unknown host.
  int LastError() const { return FLastError; }

  // Writes all len bytes and returns len; raises ETCPSendError when the connection fails
  // or the peer stalls.
  std::uint32_t SendBuffer(const char* data, std::uint32_t len);
  std::uint32_t SendString(const QByteArray& s) { return SendBuffer(s.constData(), std::uint32_t(s.size())); }
  // Waits until the peer's TCP stack has acknowledged every byte sent: the kernel takes many
  // labels into its send buffer, and only what the printer took has been printed or can be.
  // Raises ETCPSendError (Written 0) when the connection fails, or when nothing is taken for
  // the write total constant.
  void WaitUntilTaken();
  // len > 0: exactly len bytes (fewer when the read timeout runs out); len 0: one line up to
  // tillChar (not included), empty when it did not come within the read timeout.
  QByteArray GetString(std::uint32_t len, const QByteArray& tillChar);
  // Up to maxLen bytes that arrive within timeoutMs.
  QByteArray ReadSome(std::int64_t maxLen, int timeoutMs);

 private:
  QString FIP;
  std::uint32_t FPortNumber = 9100;
  TCommTimeouts FTimeouts;
  int FSocket = -1;
  int FLastError = 0;
  QByteArray FPending;  // bytes read past a line end
  bool FPeerClosed = false;
};
