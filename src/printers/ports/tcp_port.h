#pragma once
// A TCP connection to a network printer (port 9100 unless told otherwise), on POSIX
// sockets. Connect, write and read all run under limits, so a printer that is off or
// stalls never hangs the program:
//   connect: the larger of the read total constant and the write total constant;
//   write:   the whole buffer is written, in pieces that keep at most NotSentLimit bytes in the
//            kernel unsent; it fails only when the connection fails, or when the printer's TCP
//            stack acknowledges nothing for the stall limit (a printer that is paused, changes
//            paper or draws a large graphic stops reading for a while; one that takes nothing for
//            the limit is gone), or when the stop request gives it up;
//   read:    the read total constant.

#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>

// Raised by SendBuffer and WaitUntilTaken: the connection failed after Written bytes of the
// call went out.
class ETCPSendError : public std::runtime_error {
 public:
  enum TReason {
    rsConnection,  // the connection failed or is gone (reset, unreachable, closed)
    rsStalled,     // the printer acknowledged nothing for the stall limit
    rsStopped      // the stop request gave the wait up
  };
  ETCPSendError(std::int64_t written, int error, TReason reason = rsConnection);
  std::int64_t Written() const { return FWritten; }
  int Error() const { return FError; }
  TReason Reason() const { return FReason; }

 private:
  std::int64_t FWritten;
  int FError;
  TReason FReason;
};

class TTCPPort {
 public:
  // Port 0 means 9100. Timeouts: 50, 10, 5000, 50, 3000 ms; with both iniName and section
  // given, [section] ReadIntervalTimeout (50), ReadTotalTimeoutMultiplier (10),
  // ReadTotalTimeoutConstant (500), WriteTotalTimeoutMultiplier (50) and
  // WriteTotalTimeoutConstant (3000) of that file instead. The write constant counts for the
  // connect only: a write is limited by the stall limit.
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

  // The longest a write, or the wait for the acknowledgement, goes on while the printer's TCP
  // stack acknowledges nothing (DefaultStallLimitMs unless set).
  static constexpr std::uint32_t DefaultStallLimitMs = 60000;
  void SetStallLimit(std::uint32_t ms) { FStallLimitMs = ms ? ms : 1; }
  std::uint32_t StallLimit() const { return FStallLimitMs; }
  // Asked between the slices (at most 250 ms) of every wait of a connect, a write or of WaitUntilTaken;
  // once it answers true the printer is given 500 ms more, then the wait gives up
  // (platform/port_wait_stop.h).
  void SetStopRequest(std::function<bool()> stop) { FStop = std::move(stop); }
  // Called by a write before it hands the kernel more, each time more bytes left this machine
  // (Transmitted), and from the wait of WaitUntilTaken each time the printer's stack acknowledged
  // more: a caller keeps its records up with what the printer takes while the connection waits
  // for it, instead of learning it all at the wait's end, and what it recorded is written before
  // the next bytes go.
  void SetProgressHandler(std::function<void()> progress) { FProgress = std::move(progress); }

  // The most a write leaves in the kernel not yet sent: a few labels' worth. A process killed
  // (a crash, the out-of-memory killer) leaves its kernel to deliver what it holds, and the
  // caller records a label as printed once its bytes left this machine, so a kill leaves at most
  // this much delivered and not recorded. The kernel is not asked to hold bytes not yet
  // acknowledged to a limit: those left this machine and are recorded, and such a limit would cap
  // a printer far away at the limit per round trip.
  static constexpr std::int64_t NotSentLimit = 4096;
  // Writes all len bytes and returns len, waiting while the kernel holds NotSentLimit unsent
  // (TCP_NOTSENT_LOWAT wakes the wait); raises ETCPSendError when the connection fails, the
  // printer stalls or the stop request gives up.
  std::uint32_t SendBuffer(const char* data, std::uint32_t len);
  std::uint32_t SendString(const QByteArray& s) { return SendBuffer(s.constData(), std::uint32_t(s.size())); }
  // Bytes handed to the kernel on this connection.
  std::int64_t Sent() const { return FSent; }
  // Of them, the bytes the printer's TCP stack acknowledged: asked of the kernel without
  // waiting (one getsockopt), and still right once the printer reset the connection. The
  // printer's progress: a stall is a time without a byte acknowledged.
  std::int64_t Acknowledged();
  // Of them, the bytes that left this machine (sent at least once): asked of the kernel without
  // waiting (one ioctl), kept once the connection is closed, reset or given up. What the printer
  // may have: the kernel takes many labels into its send buffer, and a reset drops only what it
  // had not sent yet, while the printer's stack acknowledges what it received some 40 ms late
  // (or never, when it resets first) and the printer still reads and prints those bytes. A byte
  // counted here that never arrived costs a number; one left out would print a number twice.
  std::int64_t Transmitted();
  // Waits until the printer's TCP stack has acknowledged every byte sent. Raises ETCPSendError
  // (Written 0) when the connection fails, when nothing is acknowledged for the stall limit,
  // or when the stop request gives up.
  void WaitUntilTaken();
  // How a job's connection ended (EndSending).
  enum TJobEnd {
    jeClosed,    // the printer closed its side in good order: it read the job to its end
    jeRead,      // its receive window showed its program read every byte (see ProgramReadAll)
    jeKeptOpen,  // it kept its side open for the whole wait; its TCP stack has every byte
  };
  // Ends the sending side (the printer reads the end of the job) and waits up to waitMs, and
  // no longer than the stop request allows, for the printer to end its side; a printer whose
  // window shows that its program read the whole job (ProgramReadAll) is waited for no longer,
  // and a reset from it is the job's end as well. Raises ETCPSendError (Written 0) when the
  // printer reset the connection without that showing: its program may never have read the job
  // (a printer program busy with another connection that then stopped listening drops every
  // connection still waiting in its queue, whose bytes its TCP stack had acknowledged), or may
  // have read it all and reset instead of closing; the two look the same from here.
  TJobEnd EndSending(std::uint32_t waitMs);
  // The printer's receive window proves that its program read every byte sent: its stack
  // acknowledged them all, and the window's right edge (acknowledged + advertised window)
  // passed, by a good margin, the furthest a receive buffer the window showed full could ever
  // reach with the job still unread in it. A buffer is seen full when its window shrank while
  // bytes arrived; the edge of an unread buffer then stays there, give or take what the
  // receiving stack's own accounting moves (allowed for by half the job). A printer whose buffer
  // is far larger than the job never shows it, and is never judged to have read.
  bool ProgramReadAll() const;
  // The printer's window has shown its receive buffer full on this connection (safe to ask
  // from another thread).
  bool FullBufferSeen() const { return FFullBufferEdge.load() >= 0; }
  // Ends the connection at once with a reset: the kernel drops what it still holds for the
  // printer, so bytes the program gave up on never reach it later. Never raises.
  void Abort();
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
  std::uint32_t FStallLimitMs = DefaultStallLimitMs;
  std::function<bool()> FStop;
  std::function<void()> FProgress;
  std::int64_t FSent = 0;
  std::int64_t FAcknowledged = 0;
  std::int64_t FTransmitted = 0;
  std::int64_t FToldTransmitted = 0;  // Transmitted() when the progress handler was last called by a write
  bool FNotSentLowat = false;         // the kernel took TCP_NOTSENT_LOWAT for the connection
  std::uint64_t FAckBase = 0;         // the kernel's acknowledged count when the connection opened (its SYN)
  // The printer's receive window as last seen, and the smallest right edge it had when its
  // window shrank while bytes arrived (-1: never seen so).
  void NoteWindow(std::int64_t acknowledged, std::int64_t window, int scale);
  std::int64_t FWindowAcked = 0;
  std::int64_t FWindow = -1;
  std::atomic<std::int64_t> FFullBufferEdge = -1;
  int FWindowScale = 0;
};
