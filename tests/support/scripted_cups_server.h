#pragma once
// A CUPS server on 127.0.0.1 whose answers the test chooses: for each IPP request it is sent, a
// script given the request's operation (and how many requests of that operation came before)
// says the status to answer with, or that the request is never answered (the connection is
// held and read, as a server that hangs). Create-Job answered successfully carries a job id. A
// refusal of a request that carries a document (Send-Document) goes as soon as the request's
// IPP part arrived, before the document, as a real server refuses a document at its start.
// Requests come with Content-Length or chunked. Point CUPS_SERVER at Address(). Header-only;
// every test program may use it.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TestEnv {

// IPP operations and statuses the tests name.
enum : int {
  kIppCreateJob = 0x0005,
  kIppSendDocument = 0x0006,
  kIppCancelJob = 0x0008,
  kIppGetPrinterAttributes = 0x000B,
  kIppOk = 0x0000,
  kIppNotFound = 0x0406,
  kIppDocumentFormatNotSupported = 0x040A,
  kIppNotAcceptingJobs = 0x0506,
};

class TScriptedCupsServer {
 public:
  // The status to answer a request of operation with (seen: the requests of that operation
  // answered or held before it); nullopt: the request is never answered.
  using TScript = std::function<std::optional<int>(int operation, int seen)>;

  explicit TScriptedCupsServer(TScript script) : FScript(std::move(script)) {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListen, 8) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(FWake, O_CLOEXEC) != 0)
      return;
    FPort = ntohs(address.sin_port);
    FServe = std::thread([this] { Serve(); });
  }
  ~TScriptedCupsServer() {
    if (FWake[1] >= 0) (void)!::write(FWake[1], "x", 1);
    if (FServe.joinable()) FServe.join();
    for (const int fd : {FListen, FWake[0], FWake[1]})
      if (fd >= 0) ::close(fd);
  }
  TScriptedCupsServer(const TScriptedCupsServer&) = delete;
  TScriptedCupsServer& operator=(const TScriptedCupsServer&) = delete;

  bool Listening() const { return FPort != 0; }
  int Port() const { return FPort; }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }
  static constexpr int kJobId = 7;  // the id of every job created
  // How many requests of the operation arrived so far (answered or held).
  int Requests(int operation) const {
    const std::lock_guard<std::mutex> lock(FMutex);
    const auto found = FSeen.find(operation);
    return found == FSeen.end() ? 0 : found->second;
  }

 private:
  // libcups holds one connection open while it makes the next (a lookup of a named queue asks
  // on a connection of its own): each connection is served on a thread of its own.
  void Serve() {
    std::vector<std::thread> answering;
    for (;;) {
      pollfd p[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
      if ((::poll(p, 2, -1) < 0 && errno != EINTR) || p[1].revents) break;
      const int connection = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) answering.emplace_back([this, connection] { Answer(connection); });
    }
    for (std::thread& t : answering) t.join();
  }

  // One request as it arrives: its head, then its body (whole, or its chunks decoded).
  struct TRequest {
    bool HeadDone = false;
    bool Chunked = false;
    qsizetype Length = 0;  // Content-Length
    QByteArray Body;       // decoded so far
    bool Ended = false;
    bool Decided = false;       // the script was asked
    std::optional<int> Status;  // its answer; none: never answered
    int Operation = 0;
    bool Sent = false;
    bool Expects = false;  // "Expect: 100-continue": the client waits a moment for the go-ahead
  };

  void Answer(int connection) {
    QByteArray pending;
    TRequest request;
    bool held = false;  // a request is never answered: the connection is only read from then on
    for (char buffer[65536];;) {
      pollfd p[2] = {{connection, POLLIN, 0}, {FWake[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0 && errno != EINTR) break;
      if (p[1].revents) break;
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      if (held) continue;
      pending.append(buffer, n);
      while (!held && Advance(connection, pending, request)) request = TRequest{};
      held = held || (request.Decided && !request.Status);
    }
    ::close(connection);
  }

  // Takes what it can of pending into the request and answers it when its time came. True when
  // the request ended (the next may follow in pending).
  bool Advance(int connection, QByteArray& pending, TRequest& request) {
    if (!request.HeadDone) {
      const qsizetype headEnd = pending.indexOf("\r\n\r\n");
      if (headEnd < 0) return false;
      const QByteArray head = pending.left(headEnd).toLower() + "\r\n";
      pending.remove(0, headEnd + 4);
      request.HeadDone = true;
      request.Chunked = head.contains("transfer-encoding: chunked");
      const qsizetype field = head.indexOf("content-length:");
      request.Length =
          field < 0 ? 0 : head.mid(field + 15, head.indexOf("\r\n", field) - field - 15).trimmed().toLongLong();
      request.Expects = head.contains("expect: 100-continue");
    }
    if (request.Chunked) {
      while (!request.Ended) {
        const qsizetype sizeEnd = pending.indexOf("\r\n");
        if (sizeEnd < 0) break;
        bool ok = false;
        const qsizetype size = pending.left(sizeEnd).trimmed().toLongLong(&ok, 16);
        if (!ok) break;
        if (size == 0) {
          if (pending.size() < sizeEnd + 4) break;
          pending.remove(0, sizeEnd + 4);
          request.Ended = true;
          break;
        }
        if (pending.size() < sizeEnd + 2 + size + 2) break;
        request.Body += pending.mid(sizeEnd + 2, size);
        pending.remove(0, sizeEnd + 2 + size + 2);
      }
    } else {
      const qsizetype take = std::min(pending.size(), request.Length - request.Body.size());
      request.Body += pending.left(take);
      pending.remove(0, take);
      request.Ended = request.Body.size() >= request.Length;
    }
    if (!request.Decided && request.Body.size() >= 8) {
      request.Decided = true;
      request.Operation = (uchar(request.Body[2]) << 8) | uchar(request.Body[3]);
      int seen = 0;
      {
        const std::lock_guard<std::mutex> lock(FMutex);
        seen = FSeen[request.Operation]++;
      }
      request.Status = FScript(request.Operation, seen);
    }
    if (!request.Decided || !request.Status) return false;
    const bool early = *request.Status >= 0x0400 && request.Operation == kIppSendDocument;
    // libcups sends a request's IPP part before it waits for the go-ahead, so the answer to it
    // can come first: a refusal instead of the go-ahead, as a server refuses a document.
    if (request.Expects && !early && !request.Ended) {
      request.Expects = false;
      Send(connection, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    if (!request.Sent && (early || request.Ended)) {
      request.Sent = true;
      Send(connection, Reply(*request.Status, request.Body, request.Operation));
    }
    return request.Ended;
  }

  static void Send(int connection, const QByteArray& bytes) {
    ::send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
  }

  // The queue a request names in its printer-uri (ipp://host/printers/NAME).
  static QByteArray QueueOf(const QByteArray& request) {
    const QByteArray name("printer-uri");
    const qsizetype at = request.indexOf(QByteArray("\x00\x0b", 2) + name);
    if (at < 0 || request.size() < at + 2 + name.size() + 2) return {};
    const qsizetype start = at + 2 + name.size() + 2;
    const int length = (uchar(request[start - 2]) << 8) | uchar(request[start - 1]);
    const QByteArray uri = request.mid(start, length);
    return uri.mid(uri.lastIndexOf('/') + 1);
  }

  QByteArray Reply(int status, const QByteArray& request, int operation) const {
    const QByteArray requestId = request.mid(4, 4);
    const auto attribute = [](char tag, const QByteArray& name, const QByteArray& value) {
      QByteArray a(1, tag);
      a += char(name.size() >> 8), a += char(name.size()), a += name;
      a += char(value.size() >> 8), a += char(value.size()), a += value;
      return a;
    };
    QByteArray body("\x02\x00", 2);  // IPP 2.0
    body += char(status >> 8), body += char(status);
    body += requestId;
    body += '\x01';  // operation attributes
    body += attribute('\x47', "attributes-charset", "utf-8");
    body += attribute('\x48', "attributes-natural-language", "en");
    if (operation == kIppCreateJob && status < 0x0400) {
      body += '\x02';  // job attributes
      body += attribute('\x21', "job-id", QByteArray("\0\0\0", 3) + char(kJobId));
    }
    if (operation == kIppGetPrinterAttributes && status < 0x0400) {
      // What a lookup of the queue needs: its name and where it takes jobs.
      const QByteArray queue = QueueOf(request);
      body += '\x04';  // printer attributes
      body += attribute('\x42', "printer-name", queue);
      body += attribute('\x45', "printer-uri-supported",
                        QStringLiteral("ipp://127.0.0.1:%1/printers/").arg(FPort).toUtf8() + queue);
      body += attribute('\x22', "printer-is-accepting-jobs", QByteArray(1, '\x01'));
      body += attribute('\x23', "printer-state", QByteArray("\0\0\0\x03", 4));
    }
    body += '\x03';  // end of attributes
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
  }

  TScript FScript;
  mutable std::mutex FMutex;
  std::map<int, int> FSeen;
  int FListen = -1;
  int FWake[2] = {-1, -1};  // written once: every thread ends
  int FPort = 0;
  std::thread FServe;
};

}  // namespace TestEnv
