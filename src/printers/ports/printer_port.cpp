#include "printers/ports/printer_port.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "printers/ports/cups_queue.h"
#include "printers/ports/tcp_port.h"

#include <QProcess>
#include <algorithm>
#include <cstring>

#include <netdb.h>

namespace {

TNoPrinterConnectionHandler& RetryHandler() {
  static TNoPrinterConnectionHandler handler;
  return handler;
}

QString ErrorCodeText(int code) { return GetLangText(QStringLiteral("strError")) + " " + QString::number(code); }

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
  FAddress = ClassifyPortName(name, QueueExists);
}

void TPrinterPort::OpenFile(const QString& path, const QString& shownName) {
  auto dev = std::make_unique<TCommDevice>();
  if (path.isEmpty() || !dev->Open(path, TCommDevice::CreateAlways)) throw EMyException(CannotOpenPortText(shownName));
  FHandle = std::move(dev);
  FChunkSize = FileChunkSize;
}

QString TPrinterPort::FindSpoolerQueue() const {
  const TPortAddress address = ClassifyPortName(FPortName, QueueExists);
  if (address.Kind != TPortKind::Spooler) return QString();
  if (!address.DeviceUri.isEmpty())
    return QueueForDevice ? QueueForDevice(address.DeviceUri) : CupsQueueForDevice(address.DeviceUri);
  const bool known = QueueExists ? QueueExists(address.Queue) : CupsQueueExists(address.Queue);
  return known ? address.Queue : QString();
}

void TPrinterPort::OpenSpooler() {
  auto job = std::make_unique<TCupsRawJob>();
  const QString title = DocumentName.isEmpty() ? FPortName : DocumentName;
  QString queue = FAddress.Queue;
  if (!FAddress.DeviceUri.isEmpty()) {
    queue = QueueForDevice ? QueueForDevice(FAddress.DeviceUri) : CupsQueueForDevice(FAddress.DeviceUri);
    if (queue.isEmpty()) throw EMyException(GetLangText(QStringLiteral("strUSBPrinterNotFound")) + "!");
  }
  if (!job->Start(queue, title)) {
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
  if (FAddress.TcpPort == 0 || !FTCPPort->Open()) {
    const int code = FAddress.TcpPort == 0 ? EINVAL : FTCPPort->LastError();
    // In the user's language, with the port and the reason rather than a bare number.
    throw EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strCannotOpenNetworkPort")), {FPortName, NetworkErrorText(code)}));
  }
  FChunkSize = FileChunkSize;
}

void TPrinterPort::OpenPort() {
  if (NoPort) return;
  if (IsOpen()) ClosePort();
  if (ToFile && !FileName.isEmpty()) {
    OpenFile(FileName, FileName);
    FOpenKind = TPortKind::File;
    FOpenedToFile = true;
    return;
  }
  // The spooler may have gained or lost a queue since the name was set.
  FAddress = ClassifyPortName(FPortName, QueueExists);
  FOpenedToFile = false;
  switch (FAddress.Kind) {
    case TPortKind::None:
      return;
    case TPortKind::Parallel:
      if (!OpenLPTDevice(FHandle, FAddress.Path)) {
        ClosePortHandle(FHandle);
        throw EMyException(CannotOpenPortText(FPortName));
      }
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
      FChunkSize = SerialChunkSize(IniFile);
      break;
    case TPortKind::Spooler:
      OpenSpooler();
      break;
    case TPortKind::Tcp:
      OpenTCPPort();
      break;
    case TPortKind::File:
      OpenFile(FAddress.Path, FPortName);
      break;
  }
  FOpenKind = FAddress.Kind;
}

void TPrinterPort::ClosePort() {
  // What was gathered goes out first; a failure there closes the port (FailWrite) and raises.
  Flush();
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
      if (job && !job->Finish()) throw EMyException(GetLangText(QStringLiteral("strNoPrinterConnection")));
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

void TPrinterPort::FailWrite(std::int64_t written, bool unconfirmed) {
  FGathered.clear();  // a port that failed sends nothing more of its job
  const QString name = FOpenedToFile ? FileName : FPortName;
  try {
    ClosePort();
  } catch (const EMyException&) {
    // The write error below is the one to report.
  }
  // The port is named: a print of several printers, or a script, must know which one stopped.
  throw EPortWriteError(GetLangText(QStringLiteral("strNoPrinterConnection")) + QStringLiteral(" (") + name + u')',
                        written, unconfirmed);
}

void TPrinterPort::WriteHandle(const char* data, std::int64_t len) {
  const std::int64_t chunk = std::max<std::uint32_t>(FChunkSize, 1);
  std::int64_t written = 0;
  while (written < len) {
    const std::int64_t end = std::min(len, written + chunk);
    while (written < end) {
      const std::int64_t n = FHandle->Write(data + written, end - written);
      written += std::max<std::int64_t>(n, 0);
      if (written == end) break;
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

void TPrinterPort::FlushTaken() {
  Flush();
  if (FOpenKind != TPortKind::Tcp || !FTCPPort) return;
  try {
    FTCPPort->WaitUntilTaken();
  } catch (const ETCPSendError&) {
    FTCPPort->Close(false);
    FTCPPort.reset();
    FailWrite(0, true);
  }
}

void TPrinterPort::WriteThrough(const char* data, std::int64_t len) {
  switch (FOpenKind) {
    case TPortKind::None:
      throw EPortWriteError(GetLangText(QStringLiteral("strNoPrinterConnection")), 0);
    case TPortKind::Spooler: {
      const std::int64_t n = FJob->Write(data, len);
      if (n < len) {
        FJob->Cancel();  // a half job must not print
        FailWrite(n);
      }
      break;
    }
    case TPortKind::Tcp: {
      std::int64_t done = 0;
      try {
        while (done < len) {
          const std::uint32_t piece = std::uint32_t(std::min<std::int64_t>(len - done, 1 << 30));
          FTCPPort->SendBuffer(data + done, piece);
          done += piece;
        }
      } catch (const ETCPSendError& e) {
        FTCPPort->Close(false);
        FTCPPort.reset();
        FailWrite(done + e.Written());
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
