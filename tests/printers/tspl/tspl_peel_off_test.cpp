// The peel-off wait in front of a TSPL job: a printer simulated on a 127.0.0.1 listener
// answers ESC "!S" until no printed label waits ("@@@@"); only then does the label go.

#include <gtest/gtest.h>

#include "model/numerator_model.h"
#include "printers/peel_off/peel_off_wait.h"
#include "printers/peel_off/status_channel.h"
#include "printers/support/simulated_status_printer.h"
#include "tspl_test_support.h"

namespace TsplTest {

namespace {

struct TSimulatedTsplPrinter : DriverTest::TSimulatedStatusPrinter {
  // The third string is the line a TSPL job ends with, KILL "*" and its CR LF, with the inner
  // quotes escaped.
  explicit TSimulatedTsplPrinter(QList<QByteArray> answers)
      : TSimulatedStatusPrinter("\x1b!S", "\r\n", "KILL \"*\"\r\n", std::move(answers)) {}
};

// Differs from kTaken only in the fourth character.
const QByteArray kWaiting = "@@@P";  // a printed label waits
const QByteArray kTaken = "@@@@";

class TsplPeelOffTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    // The handler captures this fixture, so TearDown must put the previous one back before the
    // fixture is destroyed.
    FPrevious = SetPeelOffWaitHandler([this](TThermalPrinter& printer, int) {
      const std::unique_ptr<IStatusChannel> channel = StatusChannelOf(printer.Port());
      TPeelOffWaitHooks hooks;
      hooks.ProcessEvents = [] {};
      // Reads the member at each call, so a test may set Cancel after SetUp has installed the
      // handler.
      hooks.Cancelled = [this] { return Cancel; };
      hooks.Sleep = [](int ms) { QThread::msleep(ms); };
      // Any error text fails the running test, so a cancelled wait has to end without a message
      // too.
      hooks.ShowError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
      if (channel) channel->Disconnect();
      return RunPeelOffWait(channel.get(), printer.Model(), {0, 100}, hooks);
    });
  }
  void TearDown() override { SetPeelOffWaitHandler(FPrevious); }

  static void PrintOneLabel(const QString& port) {
    TTscRig rig(port);
    rig.Label.PeelOff = true;
    TNumeratorModel& text = rig.Label.Add<TNumeratorModel>(QStringLiteral("Text"));
    // The rig prints at 254 dpi, ten dots to the millimetre, so 100 and 50 come out unchanged as
    // TEXT 100,50.
    text.SetBoundsMM(100, 50, 300, 40);
    text.SetPrinterFont(pf3);
    text.SetText(QStringLiteral("PEEL"));
    RunJob(rig.Driver, rig.Label, {});
  }

  bool Cancel = false;

 private:
  TPeelOffWaitHandler FPrevious;
};

TEST_F(TsplPeelOffTest, TheLabelGoesOnlyWhenNoPrintedLabelWaits) {
  TSimulatedTsplPrinter printer({kWaiting, kWaiting, kTaken});
  {
    // The inner scope ends the server before the counts and the job are read below.
    DriverTest::TSimulatedTcpPrinter server(printer);
    PrintOneLabel(server.PortName());
    printer.WholeJob();
  }
  // Two waiting answers and one taken make three questions; a fourth would mean asking on after
  // the label was gone.
  EXPECT_EQ(printer.Questions, 3);
  const QList<QByteArray> lines = LineTexts(printer.Job());
  EXPECT_TRUE(lines.contains("TEXT 100,50,\"3\",0,1,1,\"PEEL\"")) << printer.Job().toStdString();
  EXPECT_TRUE(lines.contains("PRINT 1,1"));
}

TEST_F(TsplPeelOffTest, ACancelledWaitSendsNothingOfTheLabel) {
  Cancel = true;
  TSimulatedTsplPrinter printer({kWaiting});
  {
    DriverTest::TSimulatedTcpPrinter server(printer);
    PrintOneLabel(server.PortName());
    // Leaves time for bytes sent late to arrive; without it the job could look empty merely
    // because it was read too early.
    QThread::msleep(100);
  }
  EXPECT_TRUE(printer.Job().isEmpty()) << printer.Job().toStdString();
}

}  // namespace

}  // namespace TsplTest
