#pragma once
// The spooler: CUPS queues and raw jobs through libcups.
//
// A raw job carries the printer's own command bytes unchanged (document format
// application/vnd.cups-raw), the counterpart of a spooler job of data type "RAW". The
// server is the one libcups finds (CUPS_SERVER, client.conf, the local socket), so tests
// point CUPS_SERVER at a private daemon.
//
// libcups waits up to a minute for each answer of a server that does not answer; here a server
// that took the connection is given CupsAnswerLimitSeconds without a byte of its answer, and
// is then told as one that did not answer. Given a stop request, every connect and every wait
// of a request asks it in slices (platform/port_wait_stop.h) and gives up within a second of it.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// How long a server that took the connection may go without a byte of its answer.
inline constexpr int CupsAnswerLimitSeconds = 10;

struct TCupsQueueInfo {
  QString Name;          // "queue" or "queue/instance"
  QString DeviceUri;     // empty when the server does not say (a remote queue)
  bool Network = false;  // a remote queue, or one whose device is reached over the network
};

// The queues the server offers, in its order; empty when no server answers or the stop ended
// the wait.
QList<TCupsQueueInfo> ListCupsQueues(const std::function<bool()>& stop = {});
// What the server said of a queue name.
struct TCupsQueueAnswer {
  enum TKind {
    Known,        // the server knows the queue
    Unknown,      // the server answered that it does not
    Unreachable,  // no connection to the server, or it dropped it (Reason says why)
    NoAnswer,     // the server took the connection and did not answer within the limit
    Stopped,      // the stop ended the wait before the server answered
  };
  // The server could not be asked: unreachable, or silent.
  bool ServerFailed() const { return Kind == Unreachable || Kind == NoAnswer; }
  TKind Kind = Unknown;
  QString Queue;
  QString Server;  // where the server was looked for: host:port, or the path of its socket
  QString Reason;  // Unreachable: the system's or the server's words
};
// The server where libcups looks for it: host:port, or the path of its domain socket.
QString CupsServerName();
// Asks the server (CUPS_SERVER, client.conf, the local socket) about the queue, asking stop
// while it waits.
TCupsQueueAnswer AskCupsQueue(const QString& name, const std::function<bool()>& stop = {});
// Why the server could not be asked (ServerFailed): "strCupsServerUnreachable" (the queue, the
// server and the reason) or "strCupsServerNoAnswer" (the queue, the server and the limit).
QString CupsServerFailureText(const TCupsQueueAnswer& answer);
// True when the server knows a queue of that name (false too when it cannot be asked).
bool CupsQueueExists(const QString& name);
// The first queue of the list whose device URI is exactly deviceUri; empty when none is.
QString CupsQueueForDevice(const QList<TCupsQueueInfo>& queues, const QString& deviceUri);
// The same over the queues the server offers.
QString CupsQueueForDevice(const QString& deviceUri, const std::function<bool()>& stop = {});

struct TCupsWait;

// One raw job. Start, Write as often as needed, Finish; an object destroyed or failed
// before Finish cancels its job, so a half-written job never prints.
class TCupsRawJob {
 public:
  TCupsRawJob();
  ~TCupsRawJob();
  TCupsRawJob(const TCupsRawJob&) = delete;
  TCupsRawJob& operator=(const TCupsRawJob&) = delete;

  // Asked while the job connects and waits for the server (Start, Write, Finish, Cancel).
  void SetStopRequest(std::function<bool()> stop);

  // Connects, creates the job titled title on the queue and starts its only document, in the
  // given MIME format (the printer's own bytes when none is given).
  bool Start(const QString& queue, const QString& title, const char* format = nullptr);
  bool IsStarted() const { return FHttp != nullptr; }
  // Returns the count the server took; less than len when the connection failed.
  std::int64_t Write(const char* data, std::int64_t len);
  // Ends the document; true when the server accepted the job.
  bool Finish();
  // Cancels the job (when one was created) and drops the connection.
  void Cancel();

  int JobId() const { return FJobId; }
  // The IPP status of the last failure and its text.
  int LastError() const { return FLastError; }
  QString LastErrorText() const { return FLastErrorText; }

  // What ended the last Start, Write or Finish that failed.
  enum class TFailure {
    None,
    Stopped,          // the stop ended a wait
    Unreachable,      // no connection to the server, or it dropped the connection
    NoAnswer,         // the server took the connection and did not answer within the limit
    QueueUnknown,     // the server has no such queue (client-error-not-found)
    NotAccepting,     // the queue does not accept jobs (server-error-not-accepting-jobs)
    JobRefused,       // the server answered Create-Job with another error
    DocumentRefused,  // the server refused the job's document after it created the job
  };
  TFailure Failure() const { return FFailure; }
  // The failure told with the queue, the server and the server's or the system's words; empty
  // when there was none (or it was the stop).
  QString FailureText() const;

 private:
  void NoteError();
  // Notes what ended a request that failed on the open connection; document: the job existed.
  void NoteRequestFailure(bool document);
  void Disconnect();

  void* FHttp = nullptr;  // http_t, kept out of this header
  std::function<bool()> FStop;
  std::unique_ptr<TCupsWait> FWait;  // the stop of FHttp's waits
  QString FQueue;
  QString FServer;  // where the server was looked for
  TFailure FFailure = TFailure::None;
  QString FReason;  // the server's or the system's words for the failure
  int FJobId = 0;
  int FLastError = 0;
  QString FLastErrorText;
};
