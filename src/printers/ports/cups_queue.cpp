#include "printers/ports/cups_queue.h"

#include "app/language.h"
#include "platform/address_lookup.h"
#include "platform/port_wait_stop.h"
#include "printers/ports/cups_library.h"

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

// The waits of one connection to the server. libcups calls KeepWaiting each slice a wait goes
// without a byte; it gives up once the stop is asked (and its grace ran out) or after
// CupsAnswerLimitSeconds without an answer (libcups alone waits a minute, and a lookup and a
// job then held a print two minutes in silence).
struct TCupsWait {
  explicit TCupsWait(std::function<bool()> stop) : Stop(std::move(stop)), Asked(Stop) {}
  TCupsWait(const TCupsWait&) = delete;
  TCupsWait& operator=(const TCupsWait&) = delete;

  std::function<bool()> Stop;
  TPortWaitStop Asked;
  bool Stopped = false;   // a wait was given up for the stop
  bool TimedOut = false;  // a wait was given up for the server's silence
  // Why the connect failed, when it ran on a thread of its own (libcups keeps the last error
  // for each thread).
  ipp_status_t ConnectError = IPP_STATUS_OK;
  QByteArray ConnectErrorText;
  int ConnectErrno = 0;  // the system's error of the connect
  Clock::time_point LastSlice{};
  Clock::time_point QuietSince{};
};

namespace {

constexpr std::chrono::milliseconds kWaitSlice{kPortWaitSliceMs};
constexpr std::chrono::seconds kAnswerLimit{CupsAnswerLimitSeconds};
constexpr std::chrono::seconds kConnectLimit{30};

int KeepWaiting(http_t* http, void* data) {
  auto& wait = *static_cast<TCupsWait*>(data);
  const Clock::time_point now = Clock::now();
  // A slice that ends long after the last one is the first of another wait: bytes came between.
  if (now - wait.LastSlice > 2 * kWaitSlice) wait.QuietSince = now - kWaitSlice;
  wait.LastSlice = now;
  if (wait.Asked.GivesUp()) {
    wait.Stopped = true;
    // libcups's calls of several requests go on to the next one after a request gave up; a
    // connection shut down fails them at once.
    VL_CUPS(httpShutdown)(http);
    return 0;
  }
  if (now - wait.QuietSince < kAnswerLimit) return 1;
  wait.TimedOut = true;
  VL_CUPS(httpShutdown)(http);  // as for the stop: later requests on it fail at once
  return 0;
}

// The server's addresses as libcups keeps them, looked up asking the stop (libcups's own
// lookup waits for the resolver's limits); null when it failed or the stop came first. A
// domain socket's path needs no lookup: libcups takes it as it is.
http_addrlist_t* ServerAddresses(const char* server, int port, TCupsWait& wait) {
  QByteArray host(server);
  if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);  // an IPv6 address
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = LookUpAddresses(host, QByteArray::number(port), hints, &found, wait.Asked); rc != 0) {
    wait.Stopped = rc == EAI_SYSTEM && errno == ECANCELED;
    wait.ConnectError = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    wait.ConnectErrorText = rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc);
    return nullptr;
  }
  http_addrlist_t* first = nullptr;
  http_addrlist_t** next = &first;
  for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
    if (ai->ai_addrlen > sizeof(http_addr_t)) continue;
    auto* address = static_cast<http_addrlist_t*>(std::calloc(1, sizeof(http_addrlist_t)));
    if (!address) break;
    std::memcpy(&address->addr, ai->ai_addr, ai->ai_addrlen);
    *next = address;
    next = &address->next;
  }
  ::freeaddrinfo(found);
  if (!first) {
    wait.ConnectError = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    wait.ConnectErrorText = std::strerror(EAFNOSUPPORT);
  }
  return first;
}

void FreeAddresses(http_addrlist_t* list) {
  while (list) std::free(std::exchange(list, list->next));
}

// The connect of a connection made with the stop's wait: one connect that keeps its socket for
// the whole limit (a server that takes longer than a second, a long way off or with a full
// queue of connections that drops the first packet, still connects), on a thread of its own
// that libcups's cancel flag ends within its poll's slice. The stop itself is asked here, on
// the calling thread, every slice. 0, or -1 with the error noted in the wait.
int ConnectStoppably(http_t* http, TCupsWait& wait) {
  auto* reconnect = VL_CUPS(httpReconnect2);
  auto* lastError = VL_CUPS(cupsLastError);
  auto* lastErrorString = VL_CUPS(cupsLastErrorString);
  int cancel = 0;
  struct TOutcome {
    int Result = 0;
    ipp_status_t Error = IPP_STATUS_OK;
    QByteArray ErrorText;
  };
  // libcups keeps its last error for each thread: the worker's is carried back.
  std::future<TOutcome> connecting = std::async(std::launch::async, [&] {
    TOutcome outcome;
    outcome.Result = reconnect(http, int(std::chrono::milliseconds(kConnectLimit).count()), &cancel);
    if (outcome.Result != 0) {
      outcome.Error = lastError();
      outcome.ErrorText = lastErrorString();
    }
    return outcome;
  });
  while (connecting.wait_for(std::chrono::milliseconds(wait.Asked.SliceMs(-1))) != std::future_status::ready) {
    if (wait.Asked.GivesUp()) {
      wait.Stopped = true;
      std::atomic_ref<int>(cancel).store(1);
      break;
    }
  }
  const TOutcome outcome = connecting.get();
  if (outcome.Result != 0) {
    wait.ConnectError = outcome.Error;
    wait.ConnectErrorText = outcome.ErrorText;
    wait.ConnectErrno = VL_CUPS(httpError)(http);
  }
  return wait.Stopped ? -1 : outcome.Result;
}

// Why a connect to the server fails, as the system says it: libcups tells every failed connect
// as "Host is down". One more connect to the server's socket, or its first address, answers at
// once when the server refuses or is not there; one that is still under way after a slice (or
// that succeeds now) leaves the reason libcups gave.
int ConnectErrorOf(const char* server, const http_addrlist_t* addresses, int libcupsError) {
  sockaddr_storage address{};
  socklen_t length = 0;
  if (server[0] == '/') {
    auto& local = reinterpret_cast<sockaddr_un&>(address);
    if (std::strlen(server) >= sizeof local.sun_path) return libcupsError;
    local.sun_family = AF_LOCAL;
    std::strcpy(local.sun_path, server);
    length = sizeof local;
  } else if (addresses) {
    const sa_family_t family = addresses->addr.addr.sa_family;
    length = family == AF_INET6 ? sizeof(sockaddr_in6) : family == AF_INET ? sizeof(sockaddr_in) : 0;
    if (length == 0) return libcupsError;
    std::memcpy(&address, &addresses->addr, length);
  } else {
    return libcupsError;
  }
  const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return libcupsError;
  int error = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      socklen_t size = sizeof error;
      error = ::poll(&p, 1, int(kPortWaitSliceMs)) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
                  ? error
                  : 0;
    }
  }
  ::close(fd);
  return error != 0 ? error : libcupsError;
}

// A connection to the server; null when none could be made (or the stop came first). Without a
// stop libcups looks the server up and connects its own way; with one, the lookup and the
// connect ask it in slices. Every later wait of the connection goes in slices that ask the
// stop, and gives up after the answer limit.
http_t* Connect(TCupsWait* wait) {
  const char* server = VL_CUPS(cupsServer)();
  const int port = VL_CUPS(ippPort)();
  if (!wait->Stop) {
    http_t* http =
        VL_CUPS(httpConnect2)(server, port, nullptr, AF_UNSPEC, VL_CUPS(cupsEncryption)(), 1, 30000, nullptr);
    if (!http) {
      wait->ConnectErrorText = VL_CUPS(cupsLastErrorString)();
      if (server[0] != '/') {
        // The system's reason, as with a stop (libcups tells every failed connect alike).
        const QByteArray service = QByteArray::number(port);
        if (http_addrlist_t* addresses = VL_CUPS(httpAddrGetList)(server, AF_UNSPEC, service.constData())) {
          wait->ConnectErrno = ConnectErrorOf(server, addresses, wait->ConnectErrno);
          VL_CUPS(httpAddrFreeList)(addresses);
        }
      } else {
        wait->ConnectErrno = ConnectErrorOf(server, nullptr, wait->ConnectErrno);
      }
      return nullptr;
    }
    VL_CUPS(httpSetTimeout)(http, std::chrono::duration<double>(kWaitSlice).count(), KeepWaiting, wait);
    return http;
  }
  http_addrlist_t* addresses = nullptr;
  if (server[0] != '/') {
    addresses = ServerAddresses(server, port, *wait);
    if (!addresses) return nullptr;
  }
  // Given the addresses (none for a domain socket), libcups looks nothing up; a limit of 0
  // makes the connection without connecting.
  http_t* http = VL_CUPS(httpConnect2)(server, port, addresses, AF_UNSPEC, VL_CUPS(cupsEncryption)(), 1, 0, nullptr);
  if (!http) {
    FreeAddresses(addresses);
    return nullptr;
  }
  if (ConnectStoppably(http, *wait) != 0) {
    if (!wait->Stopped) wait->ConnectErrno = ConnectErrorOf(server, addresses, wait->ConnectErrno);
    FreeAddresses(addresses);
    VL_CUPS(httpClose)(http);
    return nullptr;
  }
  FreeAddresses(addresses);
  VL_CUPS(httpSetTimeout)(http, std::chrono::duration<double>(kWaitSlice).count(), KeepWaiting, wait);
  return http;
}

// Why a connection to the server could not be made: the system's error of the connect, else
// the resolver's or libcups's words.
QString ConnectFailureText(const TCupsWait& wait) {
  if (wait.ConnectErrno != 0) return QString::fromLocal8Bit(std::strerror(wait.ConnectErrno));
  if (!wait.ConnectErrorText.isEmpty()) return QString::fromUtf8(wait.ConnectErrorText);
  const int error = errno;
  const QString said = QString::fromUtf8(VL_CUPS(cupsLastErrorString)());
  return said.isEmpty() ? QString::fromLocal8Bit(std::strerror(error ? error : EIO)) : said;
}

// One request about the queue, which the stop ends and the answer limit bounds, and whose
// failure tells a server that gives no answer from one that knows no such queue: true when the
// server answered, whatever it said. libcups's own lookup of a queue (cupsGetNamedDest, and
// cupsCreateJob through it) goes on to further requests after one gave up, some on connections
// of its own that wait a minute each, and answers both alike.
bool ServerAnswersFor(http_t* http, const QByteArray& queue) {
  ipp_t* request = VL_CUPS(ippNewRequest)(IPP_OP_GET_PRINTER_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  VL_CUPS(httpAssembleURIf)
  (HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", VL_CUPS(ippPort)(), "/printers/%s",
   queue.constData());
  VL_CUPS(ippAddString)(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  VL_CUPS(ippAddString)(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ipp_t* response = VL_CUPS(cupsDoRequest)(http, request, "/");
  const bool answered = response != nullptr;
  VL_CUPS(ippDelete)(response);
  return answered;
}

bool IsNetworkUri(const QString& uri) {
  static const QStringList local = {QStringLiteral("usb:"), QStringLiteral("serial:"), QStringLiteral("parallel:"),
                                    QStringLiteral("file:"), QStringLiteral("cups-pdf:")};
  if (uri.isEmpty()) return true;  // the server keeps the device of a remote queue to itself
  for (const QString& l : local) {
    if (uri.startsWith(l)) return false;
  }
  // Backends of our own or unknown ones: anything naming a host is network.
  return uri.contains(QStringLiteral("://"));
}

}  // namespace

QString CupsServerName() {
  const QString server = QString::fromUtf8(VL_CUPS(cupsServer)());
  return server.startsWith(u'/') ? server : server + u':' + QString::number(VL_CUPS(ippPort)());
}

QList<TCupsQueueInfo> ListCupsQueues(const std::function<bool()>& stop) {
  QList<TCupsQueueInfo> result;
  if (stop && stop()) return result;  // a question after the stop is not asked at all
  TCupsWait wait(stop);
  http_t* http = Connect(&wait);
  if (!http) return result;
  cups_dest_t* dests = nullptr;
  const int count = VL_CUPS(cupsGetDests2)(http, &dests);
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    TCupsQueueInfo info;
    info.Name = QString::fromUtf8(d.name);
    if (d.instance) info.Name += "/" + QString::fromUtf8(d.instance);
    info.DeviceUri = QString::fromUtf8(VL_CUPS(cupsGetOption)("device-uri", d.num_options, d.options));
    const char* type = VL_CUPS(cupsGetOption)("printer-type", d.num_options, d.options);
    const bool remote = type && (QByteArray(type).toLongLong() & CUPS_PRINTER_REMOTE);
    info.Network = remote || IsNetworkUri(info.DeviceUri);
    result.append(info);
  }
  VL_CUPS(cupsFreeDests)(count, dests);
  VL_CUPS(httpClose)(http);
  return result;
}

TCupsQueueAnswer AskCupsQueue(const QString& name, const std::function<bool()>& stop) {
  TCupsQueueAnswer answer;
  answer.Queue = name;
  if (name.isEmpty()) return answer;
  answer.Server = CupsServerName();
  if (stop && stop()) {  // a question after the stop is not asked at all
    answer.Kind = TCupsQueueAnswer::Stopped;
    return answer;
  }
  TCupsWait wait(stop);
  http_t* http = Connect(&wait);
  if (!http) {
    answer.Kind = wait.Stopped ? TCupsQueueAnswer::Stopped : TCupsQueueAnswer::Unreachable;
    answer.Reason = ConnectFailureText(wait);
    return answer;
  }
  const QByteArray n = name.section('/', 0, 0).toUtf8();
  const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
  const bool answered = ServerAnswersFor(http, n);
  if (wait.Stopped || !answered) {
    answer.Kind = wait.Stopped    ? TCupsQueueAnswer::Stopped
                  : wait.TimedOut ? TCupsQueueAnswer::NoAnswer
                                  : TCupsQueueAnswer::Unreachable;
    // The connection's own error (a reset, an end before the answer) says more than libcups's
    // words for the failed request.
    const int connectionError = VL_CUPS(httpError)(http);
    answer.Reason = connectionError != 0 ? QString::fromLocal8Bit(std::strerror(connectionError))
                                         : QString::fromUtf8(VL_CUPS(cupsLastErrorString)());
    VL_CUPS(httpClose)(http);
    return answer;
  }
  // Answered, the named-destination lookup decides, known or not: a queue the server does not
  // list may still be one this machine knows of (found on the network).
  cups_dest_t* dest =
      VL_CUPS(cupsGetNamedDest)(http, n.constData(), instance.isEmpty() ? nullptr : instance.constData());
  answer.Kind = dest            ? TCupsQueueAnswer::Known
                : wait.Stopped  ? TCupsQueueAnswer::Stopped
                : wait.TimedOut ? TCupsQueueAnswer::NoAnswer
                                : TCupsQueueAnswer::Unknown;
  if (dest) VL_CUPS(cupsFreeDests)(1, dest);
  VL_CUPS(httpClose)(http);
  return answer;
}

QString CupsServerFailureText(const TCupsQueueAnswer& answer) {
  if (answer.Kind == TCupsQueueAnswer::NoAnswer)
    return FillPlaceholders(GetLangText(QStringLiteral("strCupsServerNoAnswer")),
                            {answer.Queue, answer.Server, QString::number(CupsAnswerLimitSeconds)});
  return FillPlaceholders(GetLangText(QStringLiteral("strCupsServerUnreachable")),
                          {answer.Queue, answer.Server, answer.Reason});
}

bool CupsQueueExists(const QString& name) { return AskCupsQueue(name).Kind == TCupsQueueAnswer::Known; }

QString CupsQueueForDevice(const QList<TCupsQueueInfo>& queues, const QString& deviceUri) {
  if (deviceUri.isEmpty()) return QString();
  for (const TCupsQueueInfo& queue : queues)
    if (queue.DeviceUri == deviceUri) return queue.Name;
  return QString();
}

QString CupsQueueForDevice(const QString& deviceUri, const std::function<bool()>& stop) {
  return deviceUri.isEmpty() ? QString() : CupsQueueForDevice(ListCupsQueues(stop), deviceUri);
}

TCupsRawJob::TCupsRawJob() = default;
TCupsRawJob::~TCupsRawJob() { Cancel(); }

void TCupsRawJob::SetStopRequest(std::function<bool()> stop) {
  FStop = std::move(stop);
  if (FWait) FWait->Stop = FStop;  // the open connection's waits ask the new one
}

void TCupsRawJob::NoteError() {
  FLastError = VL_CUPS(cupsLastError)();
  FLastErrorText = QString::fromUtf8(VL_CUPS(cupsLastErrorString)());
}

void TCupsRawJob::Disconnect() {
  if (FHttp) VL_CUPS(httpClose)(static_cast<http_t*>(FHttp));
  FHttp = nullptr;
  FWait.reset();
}

void TCupsRawJob::NoteRequestFailure(bool document) {
  NoteError();
  auto* http = static_cast<http_t*>(FHttp);
  const int connectionError = http ? VL_CUPS(httpError)(http) : 0;
  if (FWait && FWait->Stopped) {
    FFailure = TFailure::Stopped;
  } else if (FWait && FWait->TimedOut) {
    FFailure = TFailure::NoAnswer;
  } else if (FLastError == IPP_STATUS_ERROR_NOT_FOUND) {
    FFailure = TFailure::QueueUnknown;
  } else if (FLastError == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) {
    FFailure = TFailure::NotAccepting;
  } else if (connectionError != 0 &&
             (FLastError < IPP_STATUS_ERROR_BAD_REQUEST || FLastError == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
              FLastError == IPP_STATUS_ERROR_INTERNAL)) {
    // No answer came: the connection failed (a reset, an end before the answer).
    FFailure = TFailure::Unreachable;
    FReason = QString::fromLocal8Bit(std::strerror(connectionError));
    return;
  } else if (!document && (FLastError < IPP_STATUS_ERROR_BAD_REQUEST || FLastError == IPP_STATUS_ERROR_INTERNAL)) {
    // libcups looks the queue up before it creates the job, and gives up without an error of
    // the server's when it finds none (a name no request can carry among them).
    FFailure = TFailure::QueueUnknown;
  } else {
    FFailure = document ? TFailure::DocumentRefused : TFailure::JobRefused;
  }
  FReason = FLastErrorText;
}

bool TCupsRawJob::Start(const QString& queue, const QString& title, const char* format) {
  Cancel();
  FLastError = 0;
  FLastErrorText.clear();
  FFailure = TFailure::None;
  FReason.clear();
  FQueue = queue.section('/', 0, 0);
  FServer = CupsServerName();
  FWait = std::make_unique<TCupsWait>(FStop);
  http_t* http = Connect(FWait.get());
  if (!http) {
    NoteError();
    if (FWait->ConnectError != IPP_STATUS_OK) {
      FLastError = FWait->ConnectError;
      FLastErrorText = QString::fromUtf8(FWait->ConnectErrorText);
    }
    FFailure = FWait->Stopped ? TFailure::Stopped : TFailure::Unreachable;
    FReason = ConnectFailureText(*FWait);
    FWait.reset();
    return false;
  }
  FHttp = http;
  const QByteArray q = FQueue.toUtf8();
  const QByteArray t = title.toUtf8();
  // A server that does not answer is told as that before libcups looks the queue up its way.
  if (!ServerAnswersFor(http, q)) {
    NoteRequestFailure(false);
    if (FFailure != TFailure::Stopped && FFailure != TFailure::NoAnswer) {
      FFailure = TFailure::Unreachable;
      const int connectionError = VL_CUPS(httpError)(http);
      FReason = connectionError != 0 ? QString::fromLocal8Bit(std::strerror(connectionError)) : FLastErrorText;
    }
    Disconnect();
    return false;
  }
  FJobId = VL_CUPS(cupsCreateJob)(http, q.constData(), t.constData(), 0, nullptr);
  if (FJobId <= 0) {
    NoteRequestFailure(false);
    FJobId = 0;
    Disconnect();
    return false;
  }
  if (VL_CUPS(cupsStartDocument)(http, q.constData(), FJobId, t.constData(), format ? format : CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    // A server that refuses the document at its start answers before it: its answer tells why.
    if (!FWait->Stopped && !FWait->TimedOut && VL_CUPS(httpError)(http) == 0)
      VL_CUPS(ippDelete)(VL_CUPS(cupsGetResponse)(http, "/"));
    NoteRequestFailure(true);
    Cancel();
    return false;
  }
  return true;
}

QString TCupsRawJob::FailureText() const {
  TCupsQueueAnswer server;
  server.Queue = FQueue;
  server.Server = FServer;
  server.Reason = FReason;
  switch (FFailure) {
    case TFailure::None:
    case TFailure::Stopped:
      return QString();
    case TFailure::Unreachable:
      server.Kind = TCupsQueueAnswer::Unreachable;
      return CupsServerFailureText(server);
    case TFailure::NoAnswer:
      server.Kind = TCupsQueueAnswer::NoAnswer;
      return CupsServerFailureText(server);
    case TFailure::QueueUnknown:
      return FillPlaceholders(GetLangText(QStringLiteral("strCupsQueueUnknown")), {FServer, FQueue});
    case TFailure::NotAccepting:
      return FillPlaceholders(GetLangText(QStringLiteral("strCupsQueueNotAccepting")), {FQueue, FServer, FReason});
    case TFailure::JobRefused:
      return FillPlaceholders(GetLangText(QStringLiteral("strCupsJobRefused")), {FServer, FQueue, FReason});
    case TFailure::DocumentRefused:
      return FillPlaceholders(GetLangText(QStringLiteral("strCupsDocumentRefused")), {FServer, FQueue, FReason});
  }
  return QString();
}

std::int64_t TCupsRawJob::Write(const char* data, std::int64_t len) {
  if (!FHttp) return 0;
  std::int64_t written = 0;
  // libcups takes a size_t, but stays in pieces a slow server handles well.
  const std::int64_t piece = 1 << 20;
  while (written < len) {
    const std::int64_t n = std::min(piece, len - written);
    if (VL_CUPS(cupsWriteRequestData)(static_cast<http_t*>(FHttp), data + written, static_cast<size_t>(n)) !=
        HTTP_STATUS_CONTINUE) {
      NoteRequestFailure(true);
      return written;
    }
    written += n;
  }
  return written;
}

bool TCupsRawJob::Finish() {
  if (!FHttp) return false;
  const QByteArray q = FQueue.toUtf8();
  const ipp_status_t status = VL_CUPS(cupsFinishDocument)(static_cast<http_t*>(FHttp), q.constData());
  const bool ok = status <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (!ok) {
    NoteRequestFailure(true);
    Cancel();
    return false;
  }
  FJobId = 0;
  Disconnect();
  return true;
}

void TCupsRawJob::Cancel() {
  if (FJobId > 0) {
    const QByteArray q = FQueue.toUtf8();
    // A fresh connection: the job's own may be in the middle of a request. It has a wait of
    // its own, so a server that answers is given the stop's grace to cancel the job.
    TCupsWait wait(FStop);
    if (http_t* http = Connect(&wait)) {
      VL_CUPS(cupsCancelJob2)(http, q.constData(), FJobId, 0);
      VL_CUPS(httpClose)(http);
    }
  }
  FJobId = 0;
  Disconnect();
}
