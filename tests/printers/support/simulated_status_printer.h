#pragma once
// A printer simulated for the peel-off wait: it answers each status question with the next
// answer of its script (the last one repeated) and keeps every other byte as job data; and a
// server that offers it on 127.0.0.1, one connection after another.

#include <QByteArray>
#include <QList>
#include <QThread>
#include <mutex>

#include "support/loopback_listener.h"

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

// The printer offered on 127.0.0.1: each connection's bytes go to it and its answers go back.
class TSimulatedTcpPrinter : public TestEnv::TLoopbackListener {
 public:
  explicit TSimulatedTcpPrinter(TSimulatedStatusPrinter& printer)
      : TLoopbackListener({.Answer = [&printer](const QByteArray& arrived) { return printer.Take(arrived); }}) {}
};

}  // namespace DriverTest
