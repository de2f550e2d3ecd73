#pragma once
// The connection of a printer driver: every byte a language driver produces leaves through
// one TPrinterPort (the driver's SendCommand and SendBuffer both end in PortWrite).
//
// The port name decides the kind (printers/ports/port_name.h): a serial or parallel
// device, a network printer over TCP, a raw CUPS job, or a file; ToFile with a FileName
// overrides the name. A failed open raises EMyException ("strCannotOpenPort", ": ", the
// name, "!"; a missing CUPS queue "strUSBPrinterNotFound"; a network printer that does
// not answer "strCannotOpenNetworkPort" with the port and the reason; a bare name that also
// stands here while the CUPS server cannot be asked, PortNameAlsoHereText; a bare name where no
// file stands while the server has no such queue, BareNameNoFileText); a failed
// write raises EPortWriteError with the count that really went out, and closes the port (what
// was gathered and not sent is dropped with it): "strNoPrinterConnection" and the port's name
// when there is no connection, "strPrinterStoppedTakingData" (the seconds and the port) when a network
// printer took nothing for its stall limit ("strPrinterStoppedTakingMoreData" when it took a
// part of what it was sent before), "strPrintStoppedAtPort" (the port) when the stop request
// gave a wait up, "strPrinterDroppedJob" (the port) when a network printer reset the connection
// at its end instead of ending it in order, its window not showing that it read the job,
// "strPipeWithoutReader" (the port) when a named pipe has no reader, at the open or once its
// reader went away, "strDiskFullAtPort" (the port) when a file cannot grow (a full disk, a
// quota), "strFileSizeLimitAtPort" (the port) when it may not grow past the file size the system
// allows this process (ulimit -f, a service's LimitFSIZE: the disk has room, so it is not told
// as full). A named pipe's bytes count as confirmed once its reader read them: what still waits
// in the pipe when the reader goes away never reached it. While a serial device is open the
// port holds its lock (printers/ports/serial_port_lock.h), so the printer status monitor never
// polls in the middle of a job. User-interface thread.

#include "base/my_exception.h"
#include "platform/serial_port.h"
#include "printers/ports/comm.h"
#include "printers/ports/port_name.h"
#include "printers/ports/serial_port_lock.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TMyIniFile;
class TTCPPort;
class ETCPSendError;
class TCupsRawJob;
struct TCupsQueueAnswer;

// A write that did not finish: Written() bytes went out before it failed.
class EPortWriteError : public EMyException {
 public:
  EPortWriteError(const QString& message, std::int64_t written, bool unconfirmed = false)
      : EMyException(message), FWritten(written), FUnconfirmed(unconfirmed) {}
  std::int64_t Written() const { return FWritten; }
  // The printer took a part of the label being sent when the port failed, and what the
  // counters stand at after that label is not known: the label may have printed, so its
  // numbers count as used.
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
// A bare port name that also stands in the current folder, whose CUPS server could not be asked
// (answer.ServerFailed()): why the server could not be asked, and what stands here
// ("strPortNameAlsoFileHere" with the file's full path and how to name the file as a path; for
// anything else BareNameNoFileText); the server's failure alone when nothing stands here.
QString PortNameAlsoHereText(const QString& name, const TCupsQueueAnswer& answer);
// A bare port name where no file stands, refused: queueText (why it is no queue), then what stands
// at the name by its kind, with its full path ("strNameHereIsNothing", "strNameHereIsLinkToNothing"
// with where the link points, "strNameHereIsFolder", "strNameHereIsPipe", "strNameHereIsDevice",
// "strNameHereIsOther"), and that no file was made ("strBareNameMakesNoFile") or how to write into
// it ("strBareNameWritesOnlyFiles"). queueText alone when a file stands there.
QString BareNameNoFileText(const QString& name, const QString& queueText);
// A named pipe as the port that nobody reads: none opened it, or its reader went away.
QString PipeWithoutReaderText(const QString& name);

// How long a network printer may take nothing (ms) before its job fails: [Settings]
// WriteTotalTimeoutConstant when the INI sets it (the network printer's own limit, taken as
// written); otherwise 60 s, or [PortSettings] WriteTotalTimeoutConstant when that is longer
// (that key is shared with serial printers, whose few seconds would end a network job at every
// paper change or pause). ini may be null (60 s).
std::uint32_t NetworkStallLimitMs(const TMyIniFile* ini);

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
  // Sends what was gathered. The driver calls it at the end of every label, so a label goes
  // out whole (and a failed write is reported within its job); a read, the close and a write
  // that would pass the block size send it too. Never waits for the printer to take what the
  // kernel took. A failure raises EPortWriteError, its Written() counting the block's bytes
  // that went out.
  void Flush();
  // The end of a label: Flush, but a network printer's labels that end less than a
  // millisecond after the last send are kept for the next one (or a full block, a read, the
  // wait below, the close): each send is a packet the printer's stack has to take, and a run
  // of small labels sent one by one cost more than writing them to a file.
  void FlushLabel();
  static constexpr std::chrono::microseconds NetworkGatherTime{1000};
  // Flush, then the wait until the printer confirmed every byte, bounded by the stall limit and
  // the stop request: a named pipe's reader read them; a network printer's TCP stack
  // acknowledged them and then the connection ends, the printer given NetworkEndWaitMs to end
  // its side (a printer program that never read them, because it never took the connection
  // from its queue, resets it instead; so does now and then one that read them all): the
  // printer's orderly end, or its receive window showing that its program read every byte
  // (TTCPPort::ProgramReadAll, which also ends the wait at once), tells that its program read
  // the job, and the next write opens a new connection; every other port confirms what it
  // wrote. A printer that fails to take it closes the port and raises EPortWriteError (a
  // network printer that reset the connection at its end without its window showing the job
  // read "strPrinterDroppedJob": whether it printed is not known, so every byte of the
  // connection counts as confirmed, its labels as printed and their numbers as used;
  // DroppedUnread() true). The close waits the same way.
  void WaitUntilConfirmed();
  // The operator is about to look at what was sent (the values asked before the next label):
  // Flush, and a network printer's TCP stack is given every byte (bounded by the stall limit and
  // the stop request, failing as a write does), the confirmation handler told of what it took.
  // The connection stays open for the next label, so it ends, and the printer is waited for to
  // end its side, once at the run's end (WaitUntilConfirmed), not once per label. False for a
  // spooler job, which its queue prints only once it ends: the caller closes the port and opens
  // it again.
  bool HandOver();
  static constexpr std::uint32_t NetworkEndWaitMs = 5000;
  // The last failure was a network printer that reset the connection at its end: whether its
  // program read the job is not known. The connection's bytes count as confirmed (its labels were
  // logged as they left this machine): the caller tells how many of the labels it logged went
  // over that connection (from ConnectionStart on).
  bool DroppedUnread() const { return FDroppedUnread; }
  // Where the network connection open now, or the last one, begins in the port's stream (Taken).
  std::int64_t ConnectionStart() const { return FConnectionStart; }
  // Bytes the port took from its caller since it was made (sent, or gathered to be sent), and
  // of them the bytes the printer has or may have so far (a network printer: those that left
  // this machine, acknowledged or not, TTCPPort::Transmitted, and all of a connection that
  // ended, in order or dropped unread; a named pipe: those its reader read; every other port:
  // what it wrote): asked without waiting, and kept when the port fails or closes, so a caller
  // that noted where each label's bytes end knows which labels count as printed, and logs them
  // as the printer takes them rather than at the connection's end.
  std::int64_t Taken() const { return FWritten + FGathered.size(); }
  std::int64_t Confirmed();
  // The port failed (a write or the wait raised EPortWriteError) since it was last opened.
  bool Failed() const { return FFailed; }
  // Asked between the slices (at most 250 ms) of every wait for the printer: a stalled write,
  // the wait for the acknowledgement, a serial or parallel device that takes nothing. Once it
  // answers true the printer is given 500 ms more, then the wait gives up: the port closes
  // (a network connection with a reset, so nothing the port gave up on reaches the printer
  // later) and raises EPortWriteError ("strPrintStoppedAtPort").
  void SetStopRequest(std::function<bool()> stop);
  // Called from a network printer's waits (a write the kernel holds up, the wait for the
  // acknowledgement at the end) each time the printer took more, so the caller asks Confirmed
  // and writes the records of the labels it took while the port waits. Empty: none.
  void SetConfirmationHandler(std::function<void()> confirmed);
  // Told when a wait has lasted EndWaitNoticeMs, with what it waits for and the port's name
  // (begins true), and again when that wait is over (begins false): a user interface says that
  // the print waits, and its stop request ends the wait. The waits told: a network printer that
  // is to end its side of a job (WaitUntilConfirmed, the close), and every question and request
  // of a spooler job to its server (the queue asked for, the job's creation, its writes, its
  // end), which a server that took the connection and does not answer holds for
  // CupsAnswerLimitSeconds. Empty: nobody is told.
  enum class TWaitFor { PrinterEnd, SpoolerServer };
  using TWaitNotice = std::function<void(TWaitFor waitFor, bool begins, const QString& port)>;
  void SetWaitNotice(TWaitNotice notice) { FWaitNotice = std::move(notice); }
  static constexpr std::int64_t EndWaitNoticeMs = 500;
  // The spooler's server asked about queue with the stop request, the wait told as above.
  TCupsQueueAnswer AskSpoolerQueue(const QString& queue) const;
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
  // noQueue: the name is a bare name (TPortAddress::BareName), with what the spooler said of the
  // queue: only a regular file standing there is opened, never created; anything else is refused
  // (BareNameNoFileText).
  void OpenFile(const QString& path, const QString& shownName, const QString* noQueue = nullptr);
  // FPortName classified, the spooler asked with the stop. refusal: why the open cannot take the
  // name as it stands now (empty when it can): the stop ended the question of a queue name
  // before the server answered, or the name also stands here and the server could not be asked
  // (QueueUnasked). noQueue, for a bare name that is a file path: what the spooler said of the
  // queue ("strCupsQueueUnknown" with the server and the queue).
  TPortAddress Classify(QString& refusal, QString* noQueue = nullptr) const;
  void OpenSpooler();
  void OpenTCPPort();
  void WriteHandle(const char* data, std::int64_t len);
  void WriteThrough(const char* data, std::int64_t len);
  bool GathersWrites() const;
  enum class TWriteFailure {
    NoConnection,
    Stalled,
    StalledAfterAPart,
    Stopped,
    PipeReaderGone,
    DiskFull,
    FileSizeLimit,
    DroppedUnread
  };
  [[noreturn]] void FailWrite(std::int64_t written, TWriteFailure failure = TWriteFailure::NoConnection);
  [[noreturn]] void FailNetwork(std::int64_t written, const ETCPSendError& e);
  void WaitUntilNetworkTook();
  // After WaitUntilNetworkTook: ends the connection as WaitUntilConfirmed says.
  void EndNetworkConnection();
  // A connection WaitUntilConfirmed ended: the next write opens a new one.
  void ReconnectNetwork();
  // A named pipe's reader is given the time to read what the pipe holds (bounded by the stall
  // limit and the stop request); one that goes away first fails the port.
  void WaitUntilPipeRead();
  std::int64_t NetworkConfirmed() const;
  // A count of the network connection's bytes (status questions included) as a place in this
  // port's stream: the questions taken off.
  std::int64_t OursOf(std::int64_t connectionCount) const;
  // Bytes written into a named pipe that its reader has not read yet; 0 for other ports.
  std::int64_t UnreadInPipe() const;
  void CloseNow();
  // One wait on the spooler's server (a question, or a request of the job) or on a network
  // printer's end: its stop request tells the wait notice once the wait lasted EndWaitNoticeMs,
  // and its end tells the end.
  class TToldWait;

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
  std::function<bool()> FStop;
  std::function<void()> FConfirmationHandler;
  TWaitNotice FWaitNotice;
  std::int64_t FWritten = 0;          // bytes handed to the connections since the port was made
  std::int64_t FConfirmed = 0;        // of them, the bytes the printer confirmed
  std::int64_t FConnectionStart = 0;  // FWritten when the network connection opened
  std::int64_t FInSendFrom = -1;      // the connection's Sent() when the write in progress began
  std::uint32_t FStallLimitMs = 0;    // the network connection's
  std::chrono::steady_clock::time_point FLastNetworkSend{};
  bool FFailed = false;
  bool FDroppedUnread = false;
};
