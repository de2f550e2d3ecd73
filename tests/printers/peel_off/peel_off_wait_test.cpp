// The peel-off wait loop against a scripted printer, and the whole wait in front of a DPL job
// with a printer simulated on a pseudo-terminal pair and on a loopback TCP listener.

#include <gtest/gtest.h>

#include "../dpl/dpl_test_support.h"
#include "../ports/port_test_helpers.h"
#include "app/language.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "printers/peel_off/peel_off_wait.h"
#include "base/my_exception.h"
#include "printers/peel_off/status_channel.h"
#include "printers/support/simulated_status_printer.h"

#include <poll.h>

namespace {

// Answers each question with the next scripted answer; empty when the script has run out.
class TScriptedChannel : public IStatusChannel {
 public:
  explicit TScriptedChannel(QList<QByteArray> answers) : FAnswers(std::move(answers)) {}
  void Connect() override {
    ++Connects;
    if (FailConnect) throw EMyException(QStringLiteral("Cannot open port: printer"));
  }
  void Disconnect() override {}
  void Send(const QByteArray& question) override { Questions << question; }
  QByteArray ReadAnswer(int, const QByteArray&) override {
    return FAnswers.isEmpty() ? QByteArray() : FAnswers.takeFirst();
  }
  QList<QByteArray> Questions;
  int Connects = 0;
  bool FailConnect = false;

 private:
  QList<QByteArray> FAnswers;
};

// Hooks that count what the loop did and cancel after a number of pause steps.
struct TCountingHooks {
  int Steps = 0;
  int CancelAfterSteps = -1;
  QStringList Errors;
  TPeelOffWaitHooks Hooks() {
    TPeelOffWaitHooks h;
    h.ProcessEvents = [] {};
    h.Cancelled = [this] { return CancelAfterSteps >= 0 && Steps >= CancelAfterSteps; };
    h.Sleep = [this](int ms) {
      EXPECT_EQ(ms, PeelOffPauseStepMs);
      ++Steps;
    };
    h.ShowError = [this](const QString& text) { Errors << text; };
    return h;
  }
};

const QByteArray DplWaiting = "NNNNYNNN";
const QByteArray DplTaken = "NNNNNNNN";

TEST(PeelOffWait, AsksUntilTakenPausingOnlyAfterAnswers) {
  // Waiting, no answer (asked again at once), waiting, taken.
  TScriptedChannel printer({DplWaiting, "", DplWaiting, DplTaken});
  TCountingHooks counting;
  EXPECT_TRUE(RunPeelOffWait(&printer, pmCLP621, {0, 1000}, counting.Hooks()));
  EXPECT_EQ(printer.Questions, QList<QByteArray>(4,
                                                 "\x01"
                                                 "A"));
  EXPECT_EQ(counting.Steps, 20);  // two pauses of 1000 ms in 100 ms steps
  // One connection for the questions, a new one after the question nobody answered; the label
  // that follows goes over the last.
  EXPECT_EQ(printer.Connects, 2);
}

// A printer that answers at once with what cannot be used is not asked again at once: every
// answer is followed by a pause, also with an interval below one step.
TEST(PeelOffWait, AnswersThatCannotBeUsedArePausedAfterOverOneConnection) {
  TScriptedChannel printer({"garbage", "\x02garbage\x03", "NNYN", DplTaken});
  TCountingHooks counting;
  EXPECT_TRUE(RunPeelOffWait(&printer, pmCLP621, {0, 0}, counting.Hooks()));
  EXPECT_EQ(printer.Questions.size(), 4);
  EXPECT_EQ(counting.Steps, 3);
  EXPECT_EQ(printer.Connects, 1);
}

TEST(PeelOffWait, IntervalBelowOneStepGivesNoPause) {
  TScriptedChannel printer({DplWaiting, DplWaiting, DplTaken});
  TCountingHooks counting;
  EXPECT_TRUE(RunPeelOffWait(&printer, pmCLP621, {0, 99}, counting.Hooks()));
  EXPECT_EQ(counting.Steps, 0);
}

TEST(PeelOffWait, CancelEndsWithinOneStepAndConnectsNothingAfter) {
  TScriptedChannel printer(QList<QByteArray>(100, DplWaiting));
  TCountingHooks counting;
  counting.CancelAfterSteps = 3;
  EXPECT_FALSE(RunPeelOffWait(&printer, pmCLP621, {0, 1000}, counting.Hooks()));
  EXPECT_EQ(counting.Steps, 3);
  EXPECT_EQ(printer.Questions.size(), 1);
  EXPECT_EQ(printer.Connects, 1);
}

TEST(PeelOffWait, APrinterOutsideTheFamiliesIsNeverAskedAndWaitsForCancel) {
  TScriptedChannel printer({DplTaken});
  TCountingHooks counting;
  counting.CancelAfterSteps = 5;
  EXPECT_FALSE(RunPeelOffWait(&printer, pmDmaxTitan, {0, 0}, counting.Hooks()));
  EXPECT_TRUE(printer.Questions.isEmpty());
  EXPECT_EQ(counting.Steps, 5);  // it sleeps even with no interval: never a busy loop
}

TEST(PeelOffWait, AnUnreachablePrinterIsShownOnceAndTheWaitLastsUntilCancel) {
  TScriptedChannel printer({DplTaken});
  printer.FailConnect = true;
  TCountingHooks counting;
  counting.CancelAfterSteps = 30;
  EXPECT_FALSE(RunPeelOffWait(&printer, pmCLP621, {0, 1000}, counting.Hooks()));
  EXPECT_EQ(counting.Errors, QStringList{QStringLiteral("Cannot open port: printer")});
  EXPECT_EQ(printer.Connects, 1);
}

TEST(PeelOffWait, EachFamilyIsAskedInItsLanguage) {
  const QByteArray line1 =
      "\x02"
      "030,0,0,0245,000,0,0,0,000,0,0,0\x03\r";
  const QByteArray line2 =
      "\x02"
      "000,0,0,0,0,0,0,0,00000000,0,000\x03\r";
  TScriptedChannel zebra({line1, line2,
                          "\x02"
                          "1234,0\x03\r"});
  EXPECT_EQ(AskPeelOffStatus(zebra, pmZebZM400), TPeelOffVerdict::Taken);
  EXPECT_EQ(zebra.Questions, QList<QByteArray>{"~HS"});
  TScriptedChannel tsc({"@@@@"});
  EXPECT_EQ(AskPeelOffStatus(tsc, pmTSCTE210), TPeelOffVerdict::Taken);
  EXPECT_EQ(tsc.Questions, QList<QByteArray>{"\x1b!S"});
}

// Without windows nobody can cancel: what the window would ask again for ever ends the wait.
TEST(PeelOffWait, UnattendedAsksNothingNobodyCanAnswer) {
  // A silent printer ends the wait after one question, whatever its family.
  for (TPrinters model : {pmCLP621, pmZebZM400, pmTSCTE210}) {
    TScriptedChannel silent({});
    TCountingHooks counting;
    EXPECT_THROW(RunUnattendedPeelOffWait(&silent, model, {0, 1000}, counting.Hooks()), EMyException);
    EXPECT_EQ(silent.Questions.size(), 1);
  }
  // So does one that cannot be reached.
  TScriptedChannel unreachable({DplTaken});
  unreachable.FailConnect = true;
  TCountingHooks counting;
  EXPECT_THROW(RunUnattendedPeelOffWait(&unreachable, pmCLP621, {0, 1000}, counting.Hooks()), EMyException);

  // A paused or waiting printer answers: it is asked on until the label is taken.
  TScriptedChannel answering({DplWaiting, DplWaiting, DplTaken});
  EXPECT_TRUE(RunUnattendedPeelOffWait(&answering, pmCLP621, {0, 100}, counting.Hooks()));
  EXPECT_EQ(answering.Questions.size(), 3);

  // No channel, or a model without a status language: the label goes on, and says why.
  TCountingHooks told;
  EXPECT_TRUE(RunUnattendedPeelOffWait(nullptr, pmCLP621, {0, 1000}, told.Hooks()));
  TScriptedChannel datamax({DplTaken});
  EXPECT_TRUE(RunUnattendedPeelOffWait(&datamax, pmDmaxTitan, {0, 1000}, told.Hooks()));
  EXPECT_TRUE(datamax.Questions.isEmpty());
  EXPECT_EQ(told.Errors.size(), 2);
  EXPECT_EQ(told.Steps, 0);
}

// Without windows, answers that say "paused" or cannot be read end the wait after a bounded
// number of questions, each after a pause, with an error that quotes the answer.
TEST(PeelOffWait, UnattendedGivesUpOnAnswersItCannotUseQuotingTheLast) {
  LoadLanguage("EN");  // the error is told in the user's language
  const QByteArray zplPaused =
      "\x02"
      "030,0,0,0245,000,0,0,1,000,0,0,0\x03\r";
  const QByteArray zplLine2 =
      "\x02"
      "000,0,0,0,0,0,0,0,00000000,0,000\x03\r";
  struct {
    const char* Name;
    TPrinters Model;
    QList<QByteArray> Answer;  // one question's lines
    const char* Told;
    const char* Quoted;
  } const cases[] = {
      {"dpl garbage", pmCLP621, {"?garbage\x7f"}, "cannot be read", "?garbage\\x7f"},
      {"zpl paused",
       pmZebZM400,
       {zplPaused, zplLine2,
        "\x02"
        "1234,0\x03\r"},
       "paused",
       "030,0,0,0245,000,0,0,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QList<QByteArray> answers;
    for (int i = 0; i < 100; ++i) answers += c.Answer;
    TScriptedChannel printer(answers);
    TCountingHooks counting;
    try {
      RunUnattendedPeelOffWait(&printer, c.Model, {0, 0}, counting.Hooks());
      ADD_FAILURE() << "the wait ended as if the label was taken";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Told))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Quoted))) << e.Message().toStdString();
    }
    EXPECT_EQ(printer.Questions.size(), UnattendedUnusableAnswerLimit);
    EXPECT_EQ(counting.Steps, UnattendedUnusableAnswerLimit - 1);
    EXPECT_EQ(printer.Connects, 1);
  }
  // An answer that can be used in between starts the count again.
  QList<QByteArray> mixed;
  for (int i = 0; i < UnattendedUnusableAnswerLimit - 1; ++i) mixed << "garbage";
  mixed << DplWaiting;
  for (int i = 0; i < UnattendedUnusableAnswerLimit - 1; ++i) mixed << "garbage";
  mixed << DplTaken;
  TScriptedChannel printer(mixed);
  TCountingHooks counting;
  EXPECT_TRUE(RunUnattendedPeelOffWait(&printer, pmCLP621, {0, 0}, counting.Hooks()));
}

// ---- the wait in front of a real job ----

// A DPL printer: SOH "A" answered with the next answer and CR; a job ends with its E record.
struct TSimulatedDplPrinter : DriverTest::TSimulatedStatusPrinter {
  explicit TSimulatedDplPrinter(QList<QByteArray> answers)
      : TSimulatedStatusPrinter(
            "\x01"
            "A",
            "\r", "\r\nE\r\n", std::move(answers)) {}
};
using DriverTest::TSimulatedTcpPrinter;

// Serves the simulated printer on the far end of a pseudo-terminal pair until stopped.
class TSimulatedSerialPrinter {
 public:
  TSimulatedSerialPrinter(DriverTest::TSimulatedStatusPrinter& printer, const QString& device) : FPrinter(printer) {
    FThread = std::thread([this, device] {
      const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
      if (fd < 0) return;
      char buffer[4096];
      while (!FStop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) continue;
        const QByteArray reply = FPrinter.Take(QByteArray(buffer, n));
        if (!reply.isEmpty() && ::write(fd, reply.constData(), size_t(reply.size())) < 0) break;
      }
      ::close(fd);
    });
  }
  ~TSimulatedSerialPrinter() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
  }

 private:
  DriverTest::TSimulatedStatusPrinter& FPrinter;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// The wait as the program runs it without a window, with no start-up delay and short pauses.
class PeelOffJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    FPrevious = SetPeelOffWaitHandler([this](TThermalPrinter& printer, int labelNumber) {
      LabelNumbers << labelNumber;
      const std::unique_ptr<IStatusChannel> channel = StatusChannelOf(printer.Port());
      TPeelOffWaitHooks hooks;
      hooks.ProcessEvents = [] {};
      hooks.Cancelled = [] { return false; };
      hooks.Sleep = [](int ms) { QThread::msleep(ms); };
      hooks.ShowError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
      if (channel) channel->Disconnect();
      return RunPeelOffWait(channel.get(), printer.Model(), {0, 100}, hooks);
    });
  }
  void TearDown() override { SetPeelOffWaitHandler(FPrevious); }

  // One label of one text printed on port with the peel-off wait on.
  static void PrintOneLabel(const QString& port) {
    DplTest::TCitizenRig rig(port, pmCLP621);
    rig.Label.PeelOff = true;
    rig.Driver.ChangeCommandSet(false);
    TNumeratorModel& text = rig.Label.Add<TNumeratorModel>(QStringLiteral("Text"));
    text.SetBoundsMM(100, 50, 300, 40);
    text.SetPrinterFont(pf0);
    text.SetText(QStringLiteral("PEEL"));
    DplTest::RunJob(rig.Driver, rig.Label, {});
  }

  QString Folder;
  QList<int> LabelNumbers;

 private:
  TPeelOffWaitHandler FPrevious;
};

TEST_F(PeelOffJobTest, ALabelGoesOutOnlyAfterThePrinterSaysTakenOverTcpAndSerial) {
  {
    TSimulatedDplPrinter printer({DplWaiting, DplWaiting, DplTaken});
    {
      TSimulatedTcpPrinter server(printer);
      PrintOneLabel(server.PortName());
      printer.WholeJob();  // the last connection may still wait to be accepted
    }
    EXPECT_EQ(printer.Questions, 3);
    EXPECT_TRUE(printer.Job().contains("PEEL")) << printer.Job().toStdString();
    EXPECT_TRUE(printer.Job().contains("\r\nE\r\n")) << printer.Job().toStdString();
  }
  PortTest::PtyPair pty(Folder);
  ASSERT_TRUE(pty.Ok()) << "socat is needed for this test";
  TSimulatedDplPrinter printer({DplWaiting, DplWaiting, DplTaken});
  {
    TSimulatedSerialPrinter far(printer, pty.B);
    PrintOneLabel(pty.A);
    printer.WholeJob();  // the last bytes cross the pair
  }
  EXPECT_EQ(printer.Questions, 3);
  EXPECT_TRUE(printer.Job().contains("PEEL")) << printer.Job().toStdString();
  EXPECT_EQ(LabelNumbers, (QList<int>{1, 1}));
}

}  // namespace
