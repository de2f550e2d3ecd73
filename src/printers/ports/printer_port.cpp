#include "printers/ports/printer_port.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "printers/ports/cups_queue.h"
#include "printers/ports/tcp_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <sys/stat.h>

namespace {

TNoPrinterConnectionHandler& RetryHandler() {
  static TNoPrinterConnectionHandler handler;
  return handler;
}

QString ErrorCodeText(int code) { return GetLangText(QStringLiteral("strError")) + " " + QString::number(code); }

bool IsNamedPipe(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Why a connection failed: the resolver's codes are negative, the system's positive.
QString NetworkErrorText(int code) {
  return QString::fromLocal8Bit(code < 0 ? ::gai_strerror(code) : std::strerror(code));
}

}  // namespace

TNoPrinterConnectionHandler SetNoPrinterConnectionHandler(TNoPrinterConnectionHandler handler) {
  TNoPrinterConnectionHandler old = std::move(RetryHandler());
  RetryHandler() = std::move(handler);
  return old;
}

bool PortOutputClear(const TCommDevice& port) {
  std::uint32_t errors = 0;
  TComStat stat;
  return port.ClearCommError(errors, &stat) && !stat.CtsHold && !stat.XoffHold;
}

QString CannotOpenPortText(const QString& name) {
  return GetLangText(QStringLiteral("strCannotOpenPort")) + ": " + name + "!";
}

QString PortNameAlsoHereText(const QString& name, const TCupsQueueAnswer& answer) {
  const QString failure = CupsServerFailureText(answer);
  switch (NameHere(name)) {
    case TNameHere::Nothing:
      return failure;
    case TNameHere::File:
      return FillPlaceholders(GetLangText(QStringLiteral("strPortNameAlsoFileHere")),
                              {failure, name, QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath()), name});
    default:
      // No file: the name can only be the queue.
      return BareNameNoFileText(name, failure);
  }
}

QString BareNameNoFileText(const QString& name, const QString& queueText) {
  const TNameHere here = NameHere(name);
  const QFileInfo info(name);
  const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
  QString what;
  switch (here) {
    case TNameHere::File:
      return queueText;  // a file stands there again: nothing to add to why it was refused
    case TNameHere::Nothing:
      what = FillPlaceholders(GetLangText(QStringLiteral("strNameHereIsNothing")), {name, path});
      break;
    case TNameHere::LinkToNothing:
      what = FillPlaceholders(GetLangText(QStringLiteral("strNameHereIsLinkToNothing")),
                              {name, path, QDir::toNativeSeparators(info.symLinkTarget())});
      break;
    case TNameHere::Folder:
      what = FillPlaceholders(GetLangText(QStringLiteral("strNameHereIsFolder")), {name, path});
      break;
    case TNameHere::Pipe:
      what = FillPlaceholders(GetLangText(QStringLiteral("strNameHereIsPipe")), {name, path});
      break;
    case TNameHere::Device:
      what = FillPlaceholders(GetLangText(QStringLiteral("strNameHereIsDevice")), {name, path});
      break;
    case TNameHere::Other:
      what = FillPlaceholders(GetLangText(QStringLiteral("strNameHereIsOther")), {name, path});
      break;
  }
  // What a folder means needs no word; where a file could be made, that none was; where
  // something could be written, how to write into it.
  QString next;
  if (here == TNameHere::Nothing || here == TNameHere::LinkToNothing)
    next = GetLangText(QStringLiteral("strBareNameMakesNoFile"));
  else if (here != TNameHere::Folder)
    next = FillPlaceholders(GetLangText(QStringLiteral("strBareNameWritesOnlyFiles")), {name});
  QStringList sentences{queueText, what};
  if (!next.isEmpty()) sentences << next;
  return sentences.join(u' ');
}

QString PipeWithoutReaderText(const QString& name) {
  return FillPlaceholders(GetLangText(QStringLiteral("strPipeWithoutReader")), {name});
}

std::uint32_t NetworkStallLimitMs(const TMyIniFile* ini) {
  if (!ini) return TTCPPort::DefaultStallLimitMs;
  const int own = ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("WriteTotalTimeoutConstant"), 0);
  if (own > 0) return std::uint32_t(own);
  const int shared = ini->ReadInteger(QStringLiteral("PortSettings"), QStringLiteral("WriteTotalTimeoutConstant"), 0);
  return std::max<std::uint32_t>(TTCPPort::DefaultStallLimitMs, std::uint32_t(std::max(shared, 0)));
}

class TPrinterPort::TToldWait {
 public:
  // job: the spooler job whose requests wait (its stop request given back at the end), or null.
  TToldWait(const TPrinterPort& port, TWaitFor waitFor, TCupsRawJob* job = nullptr)
      : FPort(port), FWaitFor(waitFor), FJob(job), FBegun(std::chrono::steady_clock::now()) {
    if (FJob) FJob->SetStopRequest(Stop());
  }
  ~TToldWait() {
    if (FJob) FJob->SetStopRequest(FPort.FStop);
    if (FTold) FPort.FWaitNotice(FWaitFor, false, FPort.FPortName);
  }
  TToldWait(const TToldWait&) = delete;
  TToldWait& operator=(const TToldWait&) = delete;

  // Asked every slice of the wait (libcups's waits, the connect, the network printer's end).
  std::function<bool()> Stop() {
    if (!FPort.FWaitNotice) return FPort.FStop;
    return [this] {
      if (!FTold && std::chrono::steady_clock::now() - FBegun >= std::chrono::milliseconds(EndWaitNoticeMs)) {
        FTold = true;
        FPort.FWaitNotice(FWaitFor, true, FPort.FPortName);
      }
      return FPort.FStop && FPort.FStop();
    };
  }

 private:
  const TPrinterPort& FPort;
  const TWaitFor FWaitFor;
  TCupsRawJob* FJob;
  const std::chrono::steady_clock::time_point FBegun;
  bool FTold = false;
};

TPrinterPort::TPrinterPort() = default;

TPrinterPort::~TPrinterPort() {
  try {
    ClosePort();
  } catch (const std::exception&) {
    // Destruction cannot report; the job was cancelled by the spooler layer.
  }
}

void TPrinterPort::SetPortName(const QString& name) {
  FPortName = name;
  QString refusal;  // a name the spooler could not be asked about is left for the open
  FAddress = Classify(refusal);
}

TPortAddress TPrinterPort::Classify(QString& refusal, QString* noQueue) const {
  refusal.clear();
  if (QueueExists) {
    const TPortAddress address = ClassifyPortName(FPortName, QueueExists);
    if (address.QueueUnasked) refusal = CannotOpenPortText(FPortName);
    if (noQueue && address.BareName) *noQueue = GetLangText(QStringLiteral("strUSBPrinterNotFound")) + u'!';
    return address;
  }
  // The one question asked of the server, kept so that its failure can be told.
  std::optional<TCupsQueueAnswer> asked;
  const TPortAddress address = ClassifyPortName(FPortName, [this, &asked](const QString& queue) {
    TToldWait wait(*this, TWaitFor::SpoolerServer);
    asked = AskCupsQueue(queue, wait.Stop());
    return QueueVerdictOf(*asked);
  });
  if (asked && asked->Kind == TCupsQueueAnswer::Stopped)
    refusal = CannotOpenPortText(FPortName);
  else if (address.QueueUnasked)
    refusal = asked ? PortNameAlsoHereText(FPortName, *asked) : CannotOpenPortText(FPortName);
  if (noQueue && address.BareName)
    *noQueue = asked
                   ? FillPlaceholders(GetLangText(QStringLiteral("strCupsQueueUnknown")), {asked->Server, asked->Queue})
                   : GetLangText(QStringLiteral("strUSBPrinterNotFound")) + u'!';
  return address;
}

void TPrinterPort::SetStopRequest(std::function<bool()> stop) {
  FStop = std::move(stop);
  if (FTCPPort) FTCPPort->SetStopRequest(FStop);
  if (FHandle) FHandle->SetStopRequest(FStop);
  if (FJob) FJob->SetStopRequest(FStop);
}

void TPrinterPort::SetConfirmationHandler(std::function<void()> confirmed) {
  FConfirmationHandler = std::move(confirmed);
  if (FTCPPort) FTCPPort->SetProgressHandler(FConfirmationHandler);
}

void TPrinterPort::OpenFile(const QString& path, const QString& shownName, const QString* noQueue) {
  auto dev = std::make_unique<TCommDevice>();
  if (path.isEmpty()) throw EMyException(CannotOpenPortText(shownName));
  // A bare name is a file only where a file stands: it is opened as it stands, never created, so
  // a link to nothing makes no file where it points, and a file gone since the look is not made
  // again. Whatever stands there instead is refused and named.
  if (!dev->Open(path, noQueue ? TCommDevice::ExistingFile : TCommDevice::CreateAlways)) {
    if (noQueue && NameHere(path) != TNameHere::File) throw EMyException(BareNameNoFileText(path, *noQueue));
    // A named pipe opened for writing only fails so when nobody has it open for reading.
    if (dev->LastError() == ENXIO && IsNamedPipe(path)) throw EMyException(PipeWithoutReaderText(shownName));
    throw EMyException(CannotOpenPortText(shownName));
  }
  dev->SetStopRequest(FStop);  // a named pipe whose reader stops reading
  FHandle = std::move(dev);
  FChunkSize = FileChunkSize;
}

TCupsQueueAnswer TPrinterPort::AskSpoolerQueue(const QString& queue) const {
  TToldWait wait(*this, TWaitFor::SpoolerServer);
  return AskCupsQueue(queue, wait.Stop());
}

QString TPrinterPort::FindSpoolerQueue() const {
  const TPortAddress address = ClassifyPortName(FPortName, QueueExists);
  if (address.Kind != TPortKind::Spooler) return QString();
  if (!address.DeviceUri.isEmpty())
    return QueueForDevice ? QueueForDevice(address.DeviceUri) : CupsQueueForDevice(address.DeviceUri);
  const bool known = QueueExists ? QueueExists(address.Queue) == TQueueVerdict::Known : CupsQueueExists(address.Queue);
  return known ? address.Queue : QString();
}

void TPrinterPort::OpenSpooler() {
  auto job = std::make_unique<TCupsRawJob>();
  const QString title = DocumentName.isEmpty() ? FPortName : DocumentName;
  QString queue = FAddress.Queue;
  if (!FAddress.DeviceUri.isEmpty()) {
    TToldWait wait(*this, TWaitFor::SpoolerServer);
    queue = QueueForDevice ? QueueForDevice(FAddress.DeviceUri) : CupsQueueForDevice(FAddress.DeviceUri, wait.Stop());
    if (queue.isEmpty()) throw EMyException(GetLangText(QStringLiteral("strUSBPrinterNotFound")) + "!");
  }
  job->SetStopRequest(FStop);  // a server that does not answer holds every request
  bool started = false;
  {
    TToldWait wait(*this, TWaitFor::SpoolerServer, job.get());
    started = job->Start(queue, title);
  }
  if (!started) {
    // What the server answered, or why it could not: with the queue and where the server is.
    const QString told = job->FailureText();
    if (job->Failure() == TCupsRawJob::TFailure::Stopped) throw EMyException(CannotOpenPortText(FPortName));
    if (!told.isEmpty()) throw EMyException(told);
    throw EMyException(GetLangText(QStringLiteral("strUSBPrinterNotFound")) + " (" + ErrorCodeText(job->LastError()) +
                       ")");
  }
  FJob = std::move(job);
  FChunkSize = FileChunkSize;
}

void TPrinterPort::OpenTCPPort() {
  if (FTCPPort) {
    FTCPPort->SetIP(FAddress.Host);
    FTCPPort->SetPortNumber(std::uint32_t(FAddress.TcpPort));
  } else {
    FTCPPort = std::make_unique<TTCPPort>(FAddress.Host, std::uint32_t(FAddress.TcpPort), QString(), QString());
  }
  FTCPPort->SetStopRequest(FStop);  // the connect asks it too
  FTCPPort->SetProgressHandler(FConfirmationHandler);
  if (FAddress.TcpPort == 0 || !FTCPPort->Open()) {
    const int code = FAddress.TcpPort == 0 ? EINVAL : FTCPPort->LastError();
    // In the user's language, with the port and the reason rather than a bare number.
    throw EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strCannotOpenNetworkPort")), {FPortName, NetworkErrorText(code)}));
  }
  FStallLimitMs = NetworkStallLimitMs(IniFile);
  FTCPPort->SetStallLimit(FStallLimitMs);
  FTCPPort->SetStopRequest(FStop);
  FConnectionStart = FWritten;
  FChunkSize = FileChunkSize;
}

void TPrinterPort::OpenPort() {
  if (NoPort) return;
  if (IsOpen()) ClosePort();
  FFailed = false;
  FDroppedUnread = false;
  FConfirmed = FWritten;
  if (ToFile && !FileName.isEmpty()) {
    OpenFile(FileName, FileName);
    FOpenKind = TPortKind::File;
    FOpenedToFile = true;
    return;
  }
  // The spooler may have gained or lost a queue since the name was set. Its server is asked
  // with the stop: a name it did not answer for before the stop is no file to write, and nor is
  // a bare name that is also a file or folder here while the server cannot be asked (an earlier
  // print may have left a file of the queue's name): it is refused, the file left as it is.
  QString refusal;
  QString noQueue;  // what the spooler said of a bare name that is a file here
  FAddress = Classify(refusal, &noQueue);
  if (!refusal.isEmpty()) throw EMyException(refusal);
  FOpenedToFile = false;
  switch (FAddress.Kind) {
    case TPortKind::None:
      return;
    case TPortKind::Parallel:
      if (!OpenLPTDevice(FHandle, FAddress.Path)) {
        ClosePortHandle(FHandle);
        throw EMyException(CannotOpenPortText(FPortName));
      }
      FHandle->SetStopRequest(FStop);
      FChunkSize = ParallelChunkSize;
      break;
    case TPortKind::Serial:
      FSerialGuard.emplace(FAddress.Path);  // "port busy" while the monitor keeps polling it
      if (!OpenCOMDevice(FHandle, FAddress.Path, BaudRate, std::uint8_t(ByteSize), std::uint8_t(Parity),
                         SerialDefaultFlags, IniFile)) {
        ClosePortHandle(FHandle);
        FSerialGuard.reset();
        throw EMyException(CannotOpenPortText(FPortName));
      }
      FHandle->SetStopRequest(FStop);
      FChunkSize = SerialChunkSize(IniFile);
      break;
    case TPortKind::Spooler:
      OpenSpooler();
      break;
    case TPortKind::Tcp:
      OpenTCPPort();
      break;
    case TPortKind::File:
      OpenFile(FAddress.Path, FPortName, FAddress.BareName ? &noQueue : nullptr);
      break;
  }
  FOpenKind = FAddress.Kind;
}

void TPrinterPort::ClosePort() {
  // What was gathered goes out first, and a network printer is given the time to take it; a
  // failure there closes the port (FailWrite) and raises.
  Flush();
  WaitUntilNetworkTook();
  EndNetworkConnection();
  WaitUntilPipeRead();
  CloseNow();
  FConfirmed = FWritten;
}

void TPrinterPort::CloseNow() {
  const TPortKind kind = FOpenKind;
  FOpenKind = TPortKind::None;
  if (kind == TPortKind::None) return;
  if (FOpenedToFile) {
    FOpenedToFile = false;
    FHandle.reset();
    const TMyIniFile* ini = IniFile;
    const QString command =
        ini ? ini->ReadString(QStringLiteral("Settings"), QStringLiteral("AfterPrintToFileCommand"), QString())
            : QString();
    // The file goes to the program as one argument: no shell sees it.
    if (!command.isEmpty()) QProcess::startDetached(command, {FileName});
    return;
  }
  switch (kind) {
    case TPortKind::Spooler: {
      std::unique_ptr<TCupsRawJob> job = std::move(FJob);
      bool finished = true;
      if (job) {
        TToldWait wait(*this, TWaitFor::SpoolerServer, job.get());
        finished = job->Finish();
      }
      if (!finished) {
        // A server that refused the job or fell silent says so; a connection that failed is
        // told as every port tells it.
        const bool told = job->Failure() != TCupsRawJob::TFailure::Unreachable && !job->FailureText().isEmpty();
        throw EMyException(told ? job->FailureText() : GetLangText(QStringLiteral("strNoPrinterConnection")));
      }
      break;
    }
    case TPortKind::Tcp:
      if (FTCPPort) FTCPPort->Close(false);
      break;
    case TPortKind::Serial:
    case TPortKind::Parallel:
      ClosePortHandle(FHandle);  // with the wait a printer device needs before it opens again
      FSerialGuard.reset();
      break;
    default:
      // A file is whole once closed: nothing on the other side needs time before a reopen.
      FHandle.reset();
      break;
  }
}

void TPrinterPort::FailWrite(std::int64_t written, TWriteFailure failure) {
  FGathered.clear();  // a port that failed sends nothing more of its job
  FFailed = true;
  // What a file or device took is taken; of a named pipe, only what its reader read (asked
  // before the close, which drops what the pipe still holds).
  if (FOpenKind != TPortKind::Tcp) FConfirmed = FWritten - UnreadInPipe();
  const QString name = FOpenedToFile ? FileName : FPortName;
  try {
    CloseNow();
  } catch (const EMyException&) {
    // The write error below is the one to report.
  }
  // The port is named: a print of several printers, or a script, must know which one stopped.
  QString message;
  switch (failure) {
    case TWriteFailure::Stalled:
    case TWriteFailure::StalledAfterAPart:
      // A stall is a stall limit without progress; a printer that took a part of the job before
      // it took nothing more must not be told as one that took nothing.
      message = FillPlaceholders(
          GetLangText(failure == TWriteFailure::StalledAfterAPart ? QStringLiteral("strPrinterStoppedTakingMoreData")
                                                                  : QStringLiteral("strPrinterStoppedTakingData")),
          {QString::number(FStallLimitMs / 1000.0, 'g', 4), name});
      break;
    case TWriteFailure::PipeReaderGone:
      message = PipeWithoutReaderText(name);
      break;
    case TWriteFailure::DiskFull:
      message = FillPlaceholders(GetLangText(QStringLiteral("strDiskFullAtPort")), {name});
      break;
    case TWriteFailure::FileSizeLimit:
      message = FillPlaceholders(GetLangText(QStringLiteral("strFileSizeLimitAtPort")), {name});
      break;
    case TWriteFailure::Stopped:
      message = FillPlaceholders(GetLangText(QStringLiteral("strPrintStoppedAtPort")), {name});
      break;
    case TWriteFailure::DroppedUnread:
      message = FillPlaceholders(GetLangText(QStringLiteral("strPrinterDroppedJob")), {name});
      break;
    case TWriteFailure::NoConnection:
      message = GetLangText(QStringLiteral("strNoPrinterConnection")) + QStringLiteral(" (") + name + u')';
      break;
  }
  throw EPortWriteError(message, written);
}

void TPrinterPort::FailNetwork(std::int64_t written, const ETCPSendError& e) {
  // The reset drops what the kernel has not sent yet, so no byte of a job the port gave up on
  // reaches the printer later; what it sent until the reset is kept as what the printer has.
  FTCPPort->Abort();
  FInSendFrom = -1;
  FConfirmed = std::max(FConfirmed, NetworkConfirmed());
  // Whether a stalled printer took a part of the job is what its stack acknowledged: bytes that
  // left this machine count as the printer's, yet one gone from the network took none of them.
  const bool tookAPart = OursOf(FTCPPort->Acknowledged()) > FConnectionStart;
  FTCPPort.reset();
  TWriteFailure failure = TWriteFailure::NoConnection;
  if (e.Reason() == ETCPSendError::rsStalled)
    failure = tookAPart ? TWriteFailure::StalledAfterAPart : TWriteFailure::Stalled;
  else if (e.Reason() == ETCPSendError::rsStopped)
    failure = TWriteFailure::Stopped;
  FailWrite(written, failure);
}

void TPrinterPort::WriteHandle(const char* data, std::int64_t len) {
  const std::int64_t chunk = std::max<std::uint32_t>(FChunkSize, 1);
  std::int64_t written = 0;
  while (written < len) {
    const std::int64_t end = std::min(len, written + chunk);
    while (written < end) {
      const std::int64_t n = std::max<std::int64_t>(FHandle->Write(data + written, end - written), 0);
      written += n;
      FWritten += n;
      if (written == end) break;
      // A stop of the print ends it without asking, and so does a named pipe nobody reads any
      // more: no retry brings its reader back.
      if (FHandle->LastError() == ECANCELED) FailWrite(written, TWriteFailure::Stopped);
      if (FHandle->LastError() == EPIPE) FailWrite(written, TWriteFailure::PipeReaderGone);
      // Nor does a file that the disk (or the file size the system allows) has no room for.
      if (const int error = FHandle->LastError(); error == ENOSPC || error == EDQUOT)
        FailWrite(written, TWriteFailure::DiskFull);
      if (FHandle->LastError() == EFBIG) FailWrite(written, TWriteFailure::FileSizeLimit);
      // The rest of the chunk goes again once the user says so: bytes that went out are
      // never sent twice.
      const TNoPrinterConnectionHandler& retry = RetryHandler();
      if (!retry || retry(*FHandle) == mrCancel) FailWrite(written);
    }
  }
}

bool TPrinterPort::GathersWrites() const {
  return FOpenKind == TPortKind::File || FOpenKind == TPortKind::Tcp || FOpenKind == TPortKind::Spooler;
}

void TPrinterPort::PortWrite(const char* data, std::int64_t len) {
  if (len <= 0) return;
  if (!GathersWrites()) return WriteThrough(data, len);
  if (FGathered.size() + len > GatheredBlockSize) {
    try {
      Flush();
    } catch (const EPortWriteError& e) {
      // None of this call's bytes went out: the block before them failed.
      throw EPortWriteError(e.Message(), 0);
    }
  }
  // A write as large as a block goes out as it is, without a copy.
  if (len >= GatheredBlockSize) return WriteThrough(data, len);
  if (FGathered.capacity() < GatheredBlockSize) FGathered.reserve(GatheredBlockSize);
  FGathered.append(data, qsizetype(len));
}

void TPrinterPort::Flush() {
  if (FGathered.isEmpty()) return;
  // A failure closes the port and drops the block (FailWrite): nothing of it is sent again.
  WriteThrough(FGathered.constData(), FGathered.size());
  FGathered.resize(0);  // keeps its storage for the next label
}

void TPrinterPort::FlushLabel() {
  if (FOpenKind == TPortKind::Tcp && std::chrono::steady_clock::now() - FLastNetworkSend < NetworkGatherTime) return;
  Flush();
}

void TPrinterPort::WaitUntilConfirmed() {
  Flush();
  WaitUntilNetworkTook();
  EndNetworkConnection();
  WaitUntilPipeRead();
  Confirmed();
}

bool TPrinterPort::HandOver() {
  if (FOpenKind == TPortKind::Spooler) return false;
  Flush();
  WaitUntilNetworkTook();
  // Its labels are logged now, while the operator types the next values.
  if (FOpenKind == TPortKind::Tcp && FConfirmationHandler) FConfirmationHandler();
  return true;
}

void TPrinterPort::WaitUntilPipeRead() {
  if (FOpenKind != TPortKind::File || !FHandle || FHandle->WaitUntilPipeRead()) return;
  switch (FHandle->LastError()) {
    case EPIPE:
      FailWrite(0, TWriteFailure::PipeReaderGone);
    case ECANCELED:
      FailWrite(0, TWriteFailure::Stopped);
    default:
      FailWrite(0);
  }
}

void TPrinterPort::WaitUntilNetworkTook() {
  // The peel-off wait may have ended the connection it asked over: nothing is left to wait for.
  if (FOpenKind != TPortKind::Tcp || !FTCPPort || !FTCPPort->Connected()) return;
  try {
    FTCPPort->WaitUntilTaken();
  } catch (const ETCPSendError& e) {
    FailNetwork(0, e);
  }
}

void TPrinterPort::EndNetworkConnection() {
  if (FOpenKind != TPortKind::Tcp || !FTCPPort) return;
  if (!FTCPPort->Connected()) {
    // The peel-off wait ended the connection it asked over: what left this machine on it is
    // all there is to go by.
    FConfirmed = std::max(FConfirmed, NetworkConfirmed());
    return;
  }
  // A wait that lasts is told, once it lasted a moment: the printer's stop request is asked
  // every slice of it, and tells it. Its own stop request is given back before the wait ends.
  TToldWait wait(*this, TWaitFor::PrinterEnd);
  FTCPPort->SetStopRequest(wait.Stop());
  struct TStopGivenBack {
    TPrinterPort& Port;
    ~TStopGivenBack() {
      if (Port.FTCPPort) Port.FTCPPort->SetStopRequest(Port.FStop);
    }
  } stopGivenBack{*this};
  try {
    FTCPPort->EndSending(NetworkEndWaitMs);
  } catch (const ETCPSendError&) {
    // Its TCP stack acknowledged the job and the printer reset the connection, its window not
    // showing that its program read the job: a program that never took the connection from its
    // queue, or one that read it all and reset instead of closing. Whether it printed is not
    // known, so the job counts as the printer's (its numbers used, never printed twice; its labels
    // were counted and logged as their bytes left this machine) and the print fails saying so and
    // how many of those labels went over this connection.
    FConfirmed = FWritten;
    FDroppedUnread = true;
    FTCPPort->Abort();
    FTCPPort.reset();
    FailWrite(0, TWriteFailure::DroppedUnread);
  }
  // Ended in order, its program read it all, or the printer keeps its side open: its stack has
  // every byte.
  FTCPPort->Close(false);
  FConfirmed = FWritten;
}

void TPrinterPort::ReconnectNetwork() {
  FDroppedUnread = false;
  try {
    OpenTCPPort();
  } catch (const EMyException&) {
    FailWrite(0);
  }
}

std::int64_t TPrinterPort::NetworkConfirmed() const {
  // What left this machine, not only what the printer's stack acknowledged (TTCPPort::Transmitted).
  return OursOf(FTCPPort->Transmitted());
}

std::int64_t TPrinterPort::OursOf(std::int64_t connectionCount) const {
  // The status questions of the peel-off wait go over the connection past this writer and
  // count there too, so they are taken off (a label then counts as confirmed a few bytes late,
  // never early). A write in progress (asked from its wait) counts what the kernel took of it.
  std::int64_t ours = FWritten - FConnectionStart;
  if (FInSendFrom >= 0) ours += FTCPPort->Sent() - FInSendFrom;
  const std::int64_t others = FTCPPort->Sent() - ours;
  return FConnectionStart + std::clamp<std::int64_t>(connectionCount - others, 0, ours);
}

std::int64_t TPrinterPort::Confirmed() {
  if (FOpenKind == TPortKind::Tcp) {
    // As the bytes leave this machine, so the labels are logged as the printer takes them; a
    // connection its printer later drops unread says so (DroppedUnread).
    if (FTCPPort && FTCPPort->Connected()) FConfirmed = std::max(FConfirmed, NetworkConfirmed());
  } else if (FOpenKind != TPortKind::None) {
    FConfirmed = FWritten - UnreadInPipe();
  }
  return FConfirmed;
}

std::int64_t TPrinterPort::UnreadInPipe() const { return FHandle ? FHandle->PipeUnread() : 0; }

void TPrinterPort::WriteThrough(const char* data, std::int64_t len) {
  switch (FOpenKind) {
    case TPortKind::None:
      throw EPortWriteError(GetLangText(QStringLiteral("strNoPrinterConnection")), 0);
    case TPortKind::Spooler: {
      std::int64_t n = 0;
      {
        TToldWait wait(*this, TWaitFor::SpoolerServer, FJob.get());
        n = FJob->Write(data, len);
        if (n < len) FJob->Cancel();  // a half job must not print
      }
      FWritten += std::max<std::int64_t>(n, 0);
      if (n < len) FailWrite(n);
      break;
    }
    case TPortKind::Tcp: {
      if (!FTCPPort || !FTCPPort->Connected()) ReconnectNetwork();
      std::int64_t done = 0;
      try {
        while (done < len) {
          const std::uint32_t piece = std::uint32_t(std::min<std::int64_t>(len - done, 1 << 30));
          FInSendFrom = FTCPPort->Sent();
          FTCPPort->SendBuffer(data + done, piece);
          FInSendFrom = -1;
          done += piece;
          FWritten += piece;
        }
        FLastNetworkSend = std::chrono::steady_clock::now();
      } catch (const ETCPSendError& e) {
        FWritten += e.Written();
        FailNetwork(done + e.Written(), e);
      }
      break;
    }
    default:
      WriteHandle(data, len);
      break;
  }
}

QByteArray TPrinterPort::PortGetString() {
  // An answer can only come to what the printer has been sent.
  Flush();
  if (FOpenKind == TPortKind::Tcp && FTCPPort) return FTCPPort->ReadSome(30, int(FTCPPort->ReadTimeout()));
  if (!FHandle) return QByteArray();
  QByteArray buffer(110, '\0');
  const std::int64_t n = FHandle->Read(buffer.data(), 30);
  buffer.resize(n > 0 ? n : 0);
  return buffer;
}
