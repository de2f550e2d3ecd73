#pragma once
// A printer simulated for the peel-off wait: it answers each status question with the next
// answer of its script (the last one repeated) and keeps every other byte as job data; and a
// server that offers it on 127.0.0.1, one connection after another.

#include <QByteArray>
#include <QList>
#include <QThread>
#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace DriverTest {

class TSimulatedStatusPrinter {
 public:
  // question: the bytes that ask; answerEnd: what follows each answer; jobEnd: the bytes that
  // end a whole job.
  TSimulatedStatusPrinter(QByteArray question, QByteArray answerEnd, QByteArray jobEnd, QList<QByteArray> answers)
      : FQuestion(std::move(question)),
        FAnswerEnd(std::move(answerEnd)),
        FJobEnd(std::move(jobEnd)),
        FAnswers(std::move(answers)) {}
  // What the printer makes of bytes that arrived; the answers to send back.
  QByteArray Take(const QByteArray& bytes) {
    std::lock_guard<std::mutex> lock(FMutex);
    FPending += bytes;
    QByteArray reply;
    for (qsizetype at; (at = FPending.indexOf(FQuestion)) >= 0;) {
      FJob += FPending.left(at);
      FPending.remove(0, at + FQuestion.size());
      ++Questions;
      reply += (FAnswers.size() > 1 ? FAnswers.takeFirst() : FAnswers.first()) + FAnswerEnd;
    }
    return reply;
  }
  QByteArray Job() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FJob + FPending;
  }
  // The job once its end arrived (what came within 5 s otherwise).
  QByteArray WholeJob() {
    for (int i = 0; i < 500 && !Job().contains(FJobEnd); ++i) QThread::msleep(10);
    return Job();
  }
  int Questions = 0;

 private:
  std::mutex FMutex;
  QByteArray FQuestion, FAnswerEnd, FJobEnd;
  QList<QByteArray> FAnswers;
  QByteArray FPending, FJob;
};

class TSimulatedTcpPrinter {
 public:
  explicit TSimulatedTcpPrinter(TSimulatedStatusPrinter& printer) : FPrinter(printer) {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(FListen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
    Port = ntohs(addr.sin_port);
    FThread = std::thread([this] {
      for (;;) {
        const int conn = ::accept(FListen, nullptr, nullptr);
        if (conn < 0) return;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(conn, buffer, sizeof buffer, 0)) > 0;) {
          const QByteArray reply = FPrinter.Take(QByteArray(buffer, n));
          if (!reply.isEmpty()) ::send(conn, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        }
        ::close(conn);
      }
    });
  }
  ~TSimulatedTcpPrinter() {
    ::shutdown(FListen, SHUT_RDWR);
    ::close(FListen);
    if (FThread.joinable()) FThread.join();
  }
  TSimulatedTcpPrinter(const TSimulatedTcpPrinter&) = delete;
  TSimulatedTcpPrinter& operator=(const TSimulatedTcpPrinter&) = delete;
  QString PortName() const { return QStringLiteral("TCP_127.0.0.1:%1").arg(Port); }
  int Port = 0;

 private:
  TSimulatedStatusPrinter& FPrinter;
  int FListen = -1;
  std::thread FThread;
};

}  // namespace DriverTest
