#pragma once
// A device or file handle with the semantics of the classic comm API, on POSIX.
//
// Printer code, INI files and label files speak of serial ports in the terms of that API:
// a packed flag word of the device control block ("Flags=5" means binary mode with CTS
// output flow control), five timeouts in milliseconds, queue sizes, line states and
// "comm errors". This layer keeps their meaning on termios:
//
// - the flag word maps to termios and modem-control bits (see SetCommState);
// - the interval and total timeouts are emulated with poll() around non-blocking I/O, so
//   a read or write returns with what it managed when a timeout runs out, as WriteFile and
//   ReadFile do;
// - the modem lines come from ioctl(TIOCMGET), the queue fill from FIONREAD / TIOCOUTQ.
//
// The same handle serves parallel printer devices and plain files (Windows opens those
// with the same calls); the termios calls then fail like they do there for a non-comm
// handle. One thread uses one object at a time.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

inline constexpr std::uint32_t MAXDWORD = 0xFFFFFFFFu;

// Timeouts in milliseconds, in the order of the classic record.
struct TCommTimeouts {
  std::uint32_t ReadIntervalTimeout = 0;
  std::uint32_t ReadTotalTimeoutMultiplier = 0;
  std::uint32_t ReadTotalTimeoutConstant = 0;
  std::uint32_t WriteTotalTimeoutMultiplier = 0;
  std::uint32_t WriteTotalTimeoutConstant = 0;
};

// The bits of the packed flag word of the device control block.
namespace DcbFlags {
inline constexpr std::uint32_t fBinary = 0x0001;
inline constexpr std::uint32_t fParity = 0x0002;  // check parity of received bytes
inline constexpr std::uint32_t fOutxCtsFlow = 0x0004;
inline constexpr std::uint32_t fOutxDsrFlow = 0x0008;
inline constexpr std::uint32_t fDtrControlMask = 0x0030;  // 0 off, 1 on, 2 handshake
inline constexpr int fDtrControlShift = 4;
inline constexpr std::uint32_t fDsrSensitivity = 0x0040;
inline constexpr std::uint32_t fTXContinueOnXoff = 0x0080;
inline constexpr std::uint32_t fOutX = 0x0100;  // XON/XOFF on output
inline constexpr std::uint32_t fInX = 0x0200;   // XON/XOFF on input
inline constexpr std::uint32_t fErrorChar = 0x0400;
inline constexpr std::uint32_t fNull = 0x0800;            // discard received NUL bytes
inline constexpr std::uint32_t fRtsControlMask = 0x3000;  // 0 off, 1 on, 2 handshake, 3 toggle
inline constexpr int fRtsControlShift = 12;
inline constexpr std::uint32_t fAbortOnError = 0x4000;
}  // namespace DcbFlags

// The device control block fields this program sets.
struct TDCB {
  std::uint32_t BaudRate = 9600;
  std::uint32_t Flags = DcbFlags::fBinary;
  std::uint8_t ByteSize = 8;  // 5..8
  std::uint8_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  std::uint8_t StopBits = 0;  // 0 one, 1 one and a half (sent as two), 2 two
};

// Modem status bits, as GetCommModemStatus reports them.
inline constexpr std::uint32_t MS_CTS_ON = 0x0010;
inline constexpr std::uint32_t MS_DSR_ON = 0x0020;
inline constexpr std::uint32_t MS_RING_ON = 0x0040;
inline constexpr std::uint32_t MS_RLSD_ON = 0x0080;

// The state ClearCommError reports. The hold flags are what the retry window tests: bit 0
// (CtsHold) and bit 3 (XoffHold) of the classic status word.
struct TComStat {
  bool CtsHold = false;
  bool DsrHold = false;
  bool RlsdHold = false;
  bool XoffHold = false;  // termios does not tell it: always false
  std::uint32_t InQue = 0;
  std::uint32_t OutQue = 0;
};

class TCommDevice {
 public:
  enum TOpenMode {
    OpenExisting,  // a device: must exist; never created or truncated
    CreateAlways,  // a file: created, or truncated when it exists
    // A regular file that must exist (or a link to one): never created, truncated once locked.
    // Anything else at the name is not opened, or closed again at once when it took the file's
    // place during the open: it fails with ENOENT (nothing there, or a link to nothing), EISDIR
    // (a folder) or EINVAL (anything else).
    ExistingFile
  };

  TCommDevice() = default;
  ~TCommDevice();
  TCommDevice(const TCommDevice&) = delete;
  TCommDevice& operator=(const TCommDevice&) = delete;

  // Opens for reading and writing without sharing: a terminal is put in exclusive mode and
  // every handle takes an exclusive lock, so a second open of the same device fails. A
  // terminal is switched to raw mode (no echo, no line editing, no character mapping), so
  // bytes pass unchanged whatever the flag word says. A named pipe is opened once, for writing
  // only, so one without a reader fails (ENXIO) instead of keeping the bytes, and a reader that
  // ends at its first end of file is not ended by an open of our own before the real one. False with LastError()
  // on failure.
  bool Open(const QString& path, TOpenMode mode);
  void Close();
  bool IsOpen() const { return FFd >= 0; }
  bool IsTerminal() const { return FTerminal; }
  QString Path() const { return FPath; }
  int Fd() const { return FFd; }
  // errno of the last failed call (0 when none).
  int LastError() const { return FLastError; }

  // Settings of a terminal; false for other handles or rates termios does not know.
  //   fBinary: always (termios has no text mode); fParity: INPCK; fOutxCtsFlow or RTS
  //   handshake: CRTSCTS (Linux joins both directions); fOutX / fInX: IXON / IXOFF;
  //   DTR and RTS control "off" and "on": the modem lines (handshake: on); fNull: NUL bytes
  //   are dropped by Read. fOutxDsrFlow, fDsrSensitivity, fErrorChar and fAbortOnError have
  //   no termios counterpart and are kept in the word only.
  bool GetCommState(TDCB& dcb) const;
  bool SetCommState(const TDCB& dcb);

  TCommTimeouts GetCommTimeouts() const { return FTimeouts; }
  bool SetCommTimeouts(const TCommTimeouts& timeouts);
  // The kernel's queues have fixed sizes: the sizes are remembered only.
  bool SetupComm(std::uint32_t inQueue, std::uint32_t outQueue);
  std::uint32_t InQueueSize() const { return FInQueue; }
  std::uint32_t OutQueueSize() const { return FOutQueue; }

  // Writes up to len bytes and returns how many went out; stops early when the write total
  // timeout (multiplier × len + constant; none when both are 0) runs out, when no byte has
  // moved for the stall limit (when set), when the stop request gave the write up (LastError
  // ECANCELED), or when the device fails (LastError set). Never blocks longer than either
  // timeout.
  std::int64_t Write(const char* data, std::int64_t len);
  // Asked while a write waits for the device (platform/port_wait_stop.h): a stop of the print
  // ends the wait within a second instead of at the stall limit.
  void SetStopRequest(std::function<bool()> stop) { FStop = std::move(stop); }
  // The longest a write waits for a device that takes no byte at all; 0: only the total
  // timeout counts. A printer is written in chunks of kilobytes, whose total timeout runs to
  // minutes at 100 ms a byte: one that stopped taking data is told within the stall limit.
  // A named pipe is given kPipeWriteStallMs when none is set.
  void SetWriteStallLimit(std::uint32_t ms) { FWriteStallMs = ms; }
  static constexpr std::uint32_t kPipeWriteStallMs = 10000;
  // Reads up to len bytes under the read timeouts: the total one (multiplier × len +
  // constant) and the interval between two bytes once the first came; interval MAXDWORD
  // with zero totals returns at once with what is waiting; with both multiplier and
  // interval MAXDWORD it waits up to the constant for the first byte only. Returns the
  // count read, 0 on a timeout or end of file, -1 on an error.
  std::int64_t Read(char* data, std::int64_t len);
  // Bytes written into a named pipe that no reader has read yet (the kernel keeps them while
  // this end is open, also once the reader went away); 0 for any other handle.
  std::int64_t PipeUnread() const;
  // For a named pipe: waits until its reader read everything written into it. False with
  // LastError EPIPE when the reader went away first (what it left is PipeUnread), ETIMEDOUT
  // when it read nothing for the write stall limit, ECANCELED when the stop request gave the
  // wait up. True at once for any other handle.
  bool WaitUntilPipeRead();

  // The modem line bits (MS_CTS_ON ...); false when the handle has no modem lines.
  bool GetCommModemStatus(std::uint32_t& status) const;
  // Reports and clears the error word (termios reports no line errors: always 0) and fills
  // the status; false for a handle that is no terminal, as the classic call fails there.
  bool ClearCommError(std::uint32_t& errors, TComStat* stat) const;

 private:
  int FFd = -1;
  bool FTerminal = false;
  bool FDropNul = false;
  int FLastError = 0;
  QString FPath;
  TCommTimeouts FTimeouts;
  TDCB FDcb;
  std::uint32_t FInQueue = 0;
  std::uint32_t FOutQueue = 0;
  std::uint32_t FWriteStallMs = 0;
  bool FPipe = false;  // a named pipe: opened for writing only, SIGPIPE held back while written
  std::function<bool()> FStop;
};

// The serial devices present: devRoot/ttyS*, ttyUSB*, ttyACM* (each family by number),
// then the stable names under devRoot/serial/by-id (sorted as text).
QStringList ListSerialDevices(const QString& devRoot = QStringLiteral("/dev"));
