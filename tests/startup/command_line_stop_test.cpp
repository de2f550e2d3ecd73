// How a print from the command line ends when it is stopped or fails half-way, as a calling
// script sees it: the exit status, the line on the error stream that says how many labels the
// printer took before the stop or the failure ("nothing was printed" for none), the labels the
// printer got, and a counter kept in the label file standing right after them. The real
// program prints to a loopback TCP printer or to a file on a disk that fills up.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <string>

#include <unistd.h>

#include "printers/peel_off/peel_off_wait.h"
#include "support/command_line_outcome.h"
#include "support/file_size_limit.h"
#include "support/loopback_listener.h"
#include "support/test_files.h"

namespace {

// Answers of a ZPL II printer to the host status question (~HS): ready with no label waiting
// to be taken, or paused (the 23rd character of the first line).
const QByteArray StatusReady =
    "\x02"
    "030,0,0,0245,000,0,0,0,000,0,0,0\x03\r\n\x02"
    "000,0,0,0,0,0,0,0,00000000,0,000\x03\r\n\x02"
    "1234,0\x03\r\n";
const QByteArray StatusPaused =
    "\x02"
    "030,0,0,0245,000,0,0,1,000,0,0,0\x03\r\n\x02"
    "000,0,0,0,0,0,0,0,00000000,0,000\x03\r\n\x02"
    "1234,0\x03\r\n";

// One record of many labels that waits for each label to be peeled off, so the labels go one
// by one and the printer's status questions show where the print is: SIGTERM once the printer
// was asked often enough. With labels coming in the print ends between two of them; with the
// printer paused at the first label the wait gives up at the stop (not after its own limit of
// answers that say "paused") and nothing is printed. Either way the status is 1, the line says
// what was printed, and the counter stands right after the labels the printer got.
TEST_F(KeptCounterOutcome, ASignalEndsAOneRecordPrintBetweenItsLabels) {
  constexpr int Quantity = 1000;
  struct {
    const char* Name;
    QByteArray Answer;
    int StopAfterQuestions;
  } const cases[] = {
      {"labels coming in", StatusReady, 20},
      {"the first label waiting for a paused printer", StatusPaused, 1},
  };
  WriteIni("[WaitForPeelOff]\r\nStartupDelay=0\r\nPoolingInterval=100\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(Root + "/label.xml",
             OutcomeLabelXml("<WaitForPeelOff>1</WaitForPeelOff>", Counter("<SaveValue>1</SaveValue>")));
    std::atomic<int> asked = 0;
    TestEnv::TLoopbackListener printer({.Answer = [&](const QByteArray& arrived) {
      QByteArray reply;
      for (qsizetype at = arrived.indexOf("~HS"); at >= 0; at = arrived.indexOf("~HS", at + 1)) {
        ++asked;
        reply += c.Answer;
      }
      return reply;
    }});
    ASSERT_TRUE(printer.Listening());
    const auto program = Start(printer.PortName(), Root + QStringLiteral("/label.xml;D;%1;x").arg(Quantity));
    QDeadlineTimer hangGuard(120000);
    while (asked < c.StopAfterQuestions && !hangGuard.hasExpired() && program->state() != QProcess::NotRunning)
      program->waitForFinished(20);
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
    ::kill(pid_t(program->processId()), SIGTERM);
    const bool finished = program->waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)));
    if (!finished) program->kill();
    ASSERT_TRUE(finished) << "the signal did not end the print";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_TRUE(errors.contains("stopped by SIGTERM")) << errors.toStdString();
    const QStringList received = Serials(printer.Received());
    EXPECT_LT(received.size(), Quantity);
    if (received.isEmpty()) {
      EXPECT_TRUE(errors.contains("nothing was printed")) << errors.toStdString();
    } else {
      EXPECT_TRUE(errors.contains(QStringLiteral("labels printed before the stop: %1").arg(received.size())))
          << received.size() << " received; " << errors.toStdString();
      EXPECT_EQ(received.last(), Number(received.size()));
    }
    EXPECT_EQ(Kept(), Number(received.size() + 1));
    if (c.Answer == StatusPaused) {
      EXPECT_LT(asked, UnattendedUnusableAnswerLimit)
          << "the peel-off wait went on after the stop until its answers ran out";
    }
    ExpectNoLeftovers();
  }
}

// A file port on a disk that fills up in the middle of a parameter file of one label a line:
// the print fails with status 1, a counter kept in the label stands right after the labels the
// file holds whole, or after the label the disk cut in two when the file holds a part of it
// (that one counts as used: a port cannot tell what of a label printed), and the line says as
// many labels printed before the failure ("nothing was printed" only when the file holds no byte
// of a label).
TEST_F(KeptCounterOutcome, AFullDiskMidRunSaysHowManyLabelsPrinted) {
  constexpr int Lines = 2000;
  struct {
    const char* Name;
    const TSharedCounterCase* Keeper;  // null: the counter is not kept
    rlim_t Room;                       // bytes a file may grow to
  } const cases[] = {
      {"counter kept in the label", &SharedCounterCases[0], 100000},
      {"global counter in the counter file", &SharedCounterCases[2], 100000},
      {"counter not kept", nullptr, 100000},
      {"not even the first label fits", nullptr, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    WriteSharedCounterLabel(c.Keeper ? *c.Keeper : TSharedCounterCase{"not kept", {}, false});
    WriteLines(Lines);
    TRun run;
    {
      TestEnv::TFileSizeLimit fullDisk(c.Room);
      run = Run(Root + "/label.xml", Port);
    }
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    const QByteArray job = ReadAll(Port);
    const QStringList printed = Serials(job);
    EXPECT_LT(printed.size(), Lines);
    const bool cutInTwo = TestEnv::ZplEndsInAPartOfALabel(job);
    // One number: the labels the counter moved for, the one cut in two among them.
    const int used = int(printed.size()) + (cutInTwo ? 1 : 0);
    EXPECT_EQ(LabelsToldPrinted(run.Errors), used)
        << printed.size() << " whole in the file; " << run.Errors.toStdString();
    // The file could not grow: the disk is full, no printer went away.
    EXPECT_TRUE(run.Errors.contains("The disk is full") && run.Errors.contains(Port)) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("No connection")) << run.Errors.toStdString();
    if (c.Keeper) {
      ASSERT_FALSE(printed.isEmpty());
      EXPECT_EQ(printed.last(), Number(printed.size()));
      EXPECT_EQ(StoredSerial(*c.Keeper), Number(used + 1));
    }
    ExpectNoLeftovers();
  }
}

// What /proc tells of a started program: whether it catches a signal, how many threads it
// runs, whether it mapped a library.
bool CatchesSignal(qint64 pid, int signal) {
  static const QRegularExpression caught(QStringLiteral("SigCgt:\\s*([0-9a-f]+)"));
  const auto match = caught.match(QString::fromLatin1(ReadAll(QStringLiteral("/proc/%1/status").arg(pid))));
  return match.hasMatch() && ((match.captured(1).toULongLong(nullptr, 16) >> (signal - 1)) & 1) != 0;
}
qsizetype Threads(qint64 pid) {
  return QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
bool Mapped(qint64 pid, const char* library) {
  return ReadAll(QStringLiteral("/proc/%1/maps").arg(pid)).contains(library);
}

// A stop signal in the first moments of a print from the command line, before the label was
// even read, ends the run the ordinary way: status 1, the line that names the signal and says
// nothing was printed, no byte at the port and the counter kept in the label where it was. The
// moments are told by what /proc shows of the program; the first is a signal that waits for the
// program before its first instruction (its caller had the signal blocked, as a parent that
// blocks signals around starting a child leaves it).
TEST_F(KeptCounterOutcome, ASignalInTheFirstMomentsOfAStartEndsItWithStatusOne) {
  struct {
    const char* Name;
    int Signal;
    const char* SignalName;
    std::function<bool(qint64 pid)> Reached;  // null: blocked by the caller, sent at once
  } const cases[] = {
      {"pending before the first instruction", SIGTERM, "SIGTERM", nullptr},
      {"pending before the first instruction", SIGINT, "SIGINT", nullptr},
      {"once the handlers are in", SIGINT, "SIGINT", [](qint64 pid) { return CatchesSignal(pid, SIGINT); }},
      {"once the start runs a second thread", SIGTERM, "SIGTERM",
       [](qint64 pid) { return Threads(pid) > 1 || Mapped(pid, "libqoffscreen"); }},
      {"while the display platform loads", SIGHUP, "SIGHUP", [](qint64 pid) { return Mapped(pid, "libqoffscreen"); }},
      {"while the display platform loads", SIGQUIT, "SIGQUIT", [](qint64 pid) { return Mapped(pid, "libqoffscreen"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", " + c.SignalName);
    WriteSharedCounterLabel(SharedCounterCases[0]);
    QFile::remove(Port);
    QProcess program;
    program.setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Port));
    program.setWorkingDirectory(Root);
    const int signal = c.Signal;
    if (!c.Reached) {
      program.setChildProcessModifier([signal] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, signal);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
      });
    }
    program.start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/label.xml;D;3;x"});
    TestEnv::TEndedWithScope ended{program};
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();
    QDeadlineTimer hangGuard(60000);
    if (c.Reached) {
      while (!c.Reached(pid) && program.state() == QProcess::Running && !hangGuard.hasExpired()) ::usleep(500);
      ASSERT_EQ(program.state(), QProcess::Running) << "the moment passed unseen";
    }
    ::kill(pid_t(pid), signal);
    const bool finished = program.waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)));
    ASSERT_TRUE(finished) << "the signal did not end the run";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("stopped by %1").arg(c.SignalName)) &&
                errors.contains("nothing was printed"))
        << errors.toStdString();
    EXPECT_TRUE(ReadAll(Port).isEmpty());
    EXPECT_EQ(Kept(), Number(1));
    ExpectNoLeftovers();
  }
}

}  // namespace
