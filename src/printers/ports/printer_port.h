#pragma once
// The connection of a printer driver: every byte a language driver produces leaves through
// one TPrinterPort (the driver's SendCommand and SendBuffer both end in PortWrite).
//
// The port name decides the kind (printers/ports/port_name.h): a serial or parallel
// device, a network printer over TCP, a raw CUPS job, or a file; ToFile with a FileName
// overrides the name. A failed open raises EMyException ("strCannotOpenPort", ": ", the
// name, "!"; a missing CUPS queue "strUSBPrinterNotFound"; a network printer that does
// not answer "strCannotOpenNetworkPort" with the port and the reason); a failed write raises
// EPortWriteError ("strNoPrinterConnection" and the port's name) with the count that really
// went out, and closes the port (what was gathered and not sent is dropped with it).
// While a serial device is open the port holds its lock (printers/ports/serial_port_lock.h),
// so the printer status monitor never polls in the middle of a job.
// User-interface thread.

#include "base/my_exception.h"
#include "platform/serial_port.h"
#include "printers/ports/comm.h"
#include "printers/ports/port_name.h"
#include "printers/ports/serial_port_lock.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TMyIniFile;
class TTCPPort;
class TCupsRawJob;

// A write that did not finish: Written() bytes went out before it failed.
class EPortWriteError : public EMyException {
 public:
  EPortWriteError(const QString& message, std::int64_t written, bool unconfirmed = false)
      : EMyException(message), FWritten(written), FUnconfirmed(unconfirmed) {}
  std::int64_t Written() const { return FWritten; }
  // Every byte was handed over, but the printer never confirmed it took them all: the label
  // may have printed, so its number counts as used.
  bool Unconfirmed() const { return FUnconfirmed; }

 private:
  std::int64_t FWritten;
  bool FUnconfirmed;
};

// Shown when a write to a device or file stalls (printer off, out of paper, CTS held): the
// user interface shows its retry window for the port and returns mrCancel (2) to give up
// or anything else to write the rest of the chunk again. Without a handler a stalled write
// gives up at once. Returns the previous handler.
using TNoPrinterConnectionHandler = std::function<int(TCommDevice& port)>;
TNoPrinterConnectionHandler SetNoPrinterConnectionHandler(TNoPrinterConnectionHandler handler);
// What the retry window polls: true when ClearCommError works on the port and it holds
// output neither for CTS nor for XOFF. Always false for a port that is no terminal.
bool PortOutputClear(const TCommDevice& port);

// "strCannotOpenPort" + ": " + name + "!"
QString CannotOpenPortText(const QString& name);

class TPrinterPort {
 public:
  TPrinterPort();
  ~TPrinterPort();  // closes the port; a failure there is swallowed
  TPrinterPort(const TPrinterPort&) = delete;
  TPrinterPort& operator=(const TPrinterPort&) = delete;

  // Stores the name and tells the kind; opens nothing.
  void SetPortName(const QString& name);
  QString PortName() const { return FPortName; }
  TPortAddress Address() const { return FAddress; }
  bool USBPrinting() const { return FAddress.Kind == TPortKind::Spooler; }  // a spooler job
  bool TCPPrinting() const { return FOpenKind == TPortKind::Tcp; }          // a network connection is open

  // Settings the driver gives before OpenPort.
  bool ToFile = false;
  QString FileName;
  bool NoPort = false;  // a driver that draws through the desktop printing system: nothing to open
  int BaudRate = 38400;
  int ByteSize = 8;
  int Parity = 0;
  int SerialDefaultFlags = 5;  // binary + CTS output flow; the ZPL family passes 1 (binary)
  QString DocumentName;        // the title of a spooler job
  // [PortSettings] and [Settings] (the driver gives its label's INI); null: every default.
  const TMyIniFile* IniFile = nullptr;
  // Who says whether a name is a CUPS queue; empty: CUPS itself.
  TQueueExists QueueExists;
  // Who names the queue installed for a device URI; empty: CUPS itself.
  TQueueForDevice QueueForDevice;

  // The spooler queue this port's jobs go to: the queue the name gives when the spooler
  // knows it, the queue installed for the device URI the name is; empty for any other port
  // and when the spooler has no such queue.
  QString FindSpoolerQueue() const;

  // Opens the connection for the current name; raises EMyException on failure. An empty
  // name opens nothing and raises nothing.
  void OpenPort();
  // Closes whatever is open; after a file print runs [Settings] AfterPrintToFileCommand with
  // the file name. Raises EMyException when the spooler refuses the finished job.
  void ClosePort();
  bool IsOpen() const { return FOpenKind != TPortKind::None; }
  // The open connection writes a file (which a reopen would start afresh).
  bool WritesToFile() const { return FOpenKind == TPortKind::File; }

  // The one port writer. A file, a network printer and a spooler job gather small writes and
  // send them in blocks of up to GatheredBlockSize: a label's many commands then cost one
  // system call instead of one each. Serial and parallel devices are written at once (their
  // stall timeouts and retry window work on what the caller hands over).
  void PortWrite(const char* data, std::int64_t len);
  // Sends what was gathered. The driver calls it at the end of every label, so a label is
  // whole at the printer (and a failed write is reported within its job) as before; a read,
  // the close and a write that would pass the block size send it too. A failure raises
  // EPortWriteError, its Written() counting the block's bytes that went out.
  void Flush();
  // Flush, and on a network printer the wait until its TCP stack acknowledged every byte
  // (TTCPPort::WaitUntilTaken): the end of a label, after which the label counts as sent. A
  // printer that fails to take it closes the port and raises EPortWriteError.
  void FlushTaken();
  static constexpr std::int64_t GatheredBlockSize = 64 * 1024;
  void SendCommand(const QByteArray& command) { PortWrite(command.constData(), command.size()); }
  void SendBuffer(const char* data, std::int64_t len) { PortWrite(data, len); }

  // One read of up to 30 bytes (the ready test of the operator window); empty for a spooler
  // job or a closed port.
  QByteArray PortGetString();

  TCommDevice* PortHandle() const { return FHandle.get(); }
  TTCPPort* TCPPort() const { return FTCPPort.get(); }
  std::uint32_t ChunkSize() const { return FChunkSize; }

 private:
  void OpenFile(const QString& path, const QString& shownName);
  void OpenSpooler();
  void OpenTCPPort();
  void WriteHandle(const char* data, std::int64_t len);
  void WriteThrough(const char* data, std::int64_t len);
  bool GathersWrites() const;
  void FailWrite(std::int64_t written, bool unconfirmed = false);

  QString FPortName;
  TPortAddress FAddress;
  TPortKind FOpenKind = TPortKind::None;
  bool FOpenedToFile = false;
  TPortHandle FHandle;
  std::unique_ptr<TTCPPort> FTCPPort;  // made on the first network open, reused afterwards
  std::unique_ptr<TCupsRawJob> FJob;
  std::optional<TSerialPortGuard> FSerialGuard;  // held from a serial open to its close
  std::uint32_t FChunkSize = FileChunkSize;
  QByteArray FGathered;  // written by the caller, not yet sent (GathersWrites)
};
