// The scale and trigger thread against real far ends: a scale on a pseudo-terminal pair mapped to
// a COM name by the registry, a Modbus TCP server (pymodbus) whose coils the test sets, and a
// print button's lines. A test waits for what it checks (a print, a hand-over asked for, the
// far end read twice), bounded by a generous hang guard, never for a time; the pauses left are
// the gap a frame's two parts arrive apart and the time a played printer takes.
#include "document/scales/weight_thread.h"

#include "../print_run/print_run_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <future>
#include <mutex>
#include <poll.h>
#include <unistd.h>

#include "app/registry_settings.h"
#include "document/scales/hand_over.h"
#include "document/scales/modbus_coils.h"
#include "document/scales/print_weight.h"
#include "document/scales/trigger_host.h"
#include "printers/ports/port_test_helpers.h"
#include "support/coil_server.h"
#include "support/loopback_listener.h"
#include "support/serve_events.h"

namespace PrintRunTest {

namespace {

constexpr int kHangGuardMs = 60000;

// Stops a thread on another thread of the test and tells whether it returned within the guard
// (hand-overs are not served meanwhile: a stop must not need them).
bool StopReturns(const std::function<void()>& stop) {
  auto done = std::async(std::launch::async, stop);
  return done.wait_for(std::chrono::milliseconds(kHangGuardMs)) == std::future_status::ready;
}

struct THandedOver {
  std::mutex Mutex;
  QStringList Weights;
  void Add(const QString& w) {
    std::lock_guard<std::mutex> hold(Mutex);
    Weights << w;
  }
  QStringList Get() {
    std::lock_guard<std::mutex> hold(Mutex);
    return Weights;
  }
};

// ---- Scale ----

class ScaleThread : public PrintRunFixture {};

TEST_F(ScaleThread, FramesOnComSevenPrintTheirWeightsThroughTheLabel) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));

  auto label = Open(LabelXml({Text(0, "WAGA", "0")}));
  QStringList printed;
  label->FProcWeight = [&](const QString& weight, const QString& data) {
    if (PrintWeight(*label, weight, data) == TWeightOutcome::Printed) printed << weight;
  };
  label->FScalesPort = 7;
  label->FWeighingConfig.FWeighing = true;
  label->ChangeWeightThread(false);
  ASSERT_TRUE(label->WeightThread());
  EXPECT_TRUE(label->WeightThread()->PortOpened());

  TCommDevice scale;
  ASSERT_TRUE(scale.Open(pty.B, TCommDevice::OpenExisting));
  const auto send = [&scale](const QByteArray& frame) { scale.Write(frame.constData(), frame.size()); };
  send("ST,GS,   12.50 g\r\n");
  ASSERT_TRUE(ServeEventsUntil([&] { return printed.size() == 1; }));
  EXPECT_TRUE(ReadBytes(Port).contains("^FD12.50^FS"));
  send("ST,GS, 1,250 kg\r\n");
  ASSERT_TRUE(ServeEventsUntil([&] { return printed.size() == 2; }));
  EXPECT_TRUE(ReadBytes(Port).contains("^FD1,250^FS"));
  // A frame without the unit gives nothing; the next one prints (read apart or as one frame).
  send("ST,GS,   12.50 lb\r\n");
  send("ST,GS,    7.5 g\r\n");
  ASSERT_TRUE(ServeEventsUntil([&] { return printed.size() >= 3; }));
  EXPECT_EQ(printed, (QStringList{"12.50", "1,250", "7.5"}));

  // A stop while the thread waits for the next frame returns.
  EXPECT_TRUE(StopReturns([&] { label->ChangeWeightThread(true); }));
  EXPECT_FALSE(label->WeightThread());
}

// A series of three weighings with two copies each, as [Scales] LabelsNumber=3 and the label's
// copies set it: every weight prints one label of two copies, and the label's formulas see the
// weight being printed and the frame the scale sent, from the first weight on.
TEST_F(ScaleThread, EachWeightPrintsOneLabelOfItsCopiesAndItsFormulasSeeThatWeight) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));

  const QString seen = QStringLiteral(
      "<Parser>1</Parser><ValueDefinition>GETLABVAL('%WEIGHT') @ '/' @ TRIM(GETLABVAL('%RAWPORTDATA'))"
      "</ValueDefinition>");
  auto label = Open(LabelXml({Text(0, "WAGA", "0"), Text(1, "Seen", "x", seen)}));
  label->FScalesPort = 7;
  label->FWeighingConfig.FWeighing = true;
  label->FWeighingConfig.FLabelsNumber = 3;
  label->FWeighingConfig.FLabelCopies = 2;
  // The label's own hand-over (no window): PrintWeight.
  label->ChangeWeightThread(false);
  ASSERT_TRUE(label->WeightThread());

  TCommDevice scale;
  ASSERT_TRUE(scale.Open(pty.B, TCommDevice::OpenExisting));
  // Each weight's print is a port session of its own, which starts the file afresh.
  QByteArray jobs;
  const auto weigh = [&](const QByteArray& frame) {
    const double before = label->FSumWeight;
    scale.Write(frame.constData(), frame.size());
    const bool printed = ServeEventsUntil([&] { return label->FSumWeight != before; });
    jobs += ReadBytes(Port);
    QFile::remove(Port);
    return printed;
  };
  ASSERT_TRUE(weigh("ST,GS,   12.50 g\r\n"));
  ASSERT_TRUE(weigh("ST,GS, 1,250 kg\r\n"));
  EXPECT_TRUE(StopReturns([&] { label->ChangeWeightThread(true); }));

  // Each copy is a label of its own (the formulas count copies); two a weight, no more.
  const std::vector<TFormat> formats = Formats(jobs);
  ASSERT_EQ(formats.size(), 4u) << jobs.constData();
  const QStringList first{"12.50", "12.50/ST,GS,   12.50 g"};
  const QStringList second{"1,250", "1,250/ST,GS, 1,250 kg"};
  for (std::size_t i = 0; i < formats.size(); ++i) {
    EXPECT_EQ(formats[i].Data, i < 2 ? first : second) << "label " << i;
    EXPECT_EQ(formats[i].Pq, "1,0,1") << "label " << i;
  }
  EXPECT_DOUBLE_EQ(label->FSumWeight, 12.5 + 1.25);
}

// The operator weighs the next item while the label of the last one still prints (a slow
// printer): that weight is the next to print, not an old one to drop.
TEST_F(ScaleThread, AWeightThatArrivesWhileTheLastLabelPrintsIsPrintedNext) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));

  TCommDevice scale;
  ASSERT_TRUE(scale.Open(pty.B, TCommDevice::OpenExisting));
  const auto send = [&scale](const QByteArray& frame) { scale.Write(frame.constData(), frame.size()); };
  auto label = Open(LabelXml({Text(0, "WAGA", "0")}));
  QStringList printed;
  label->FProcWeight = [&](const QString& weight, const QString& data) {
    if (PrintWeight(*label, weight, data) != TWeightOutcome::Printed) return;
    printed << weight;
    if (printed.size() == 1) {
      send("ST,GS,    2.25 kg\r\n");
      QThread::msleep(500);  // the printer takes its time: the frame is there before the print ends
    }
  };
  label->FScalesPort = 7;
  label->FWeighingConfig.FWeighing = true;
  label->ChangeWeightThread(false);
  ASSERT_TRUE(label->WeightThread());

  send("ST,GS,    1.25 kg\r\n");
  EXPECT_TRUE(ServeEventsUntil([&] { return printed.size() == 2; }));
  EXPECT_EQ(printed, (QStringList{"1.25", "2.25"}));
  EXPECT_TRUE(StopReturns([&] { label->ChangeWeightThread(true); }));
}

// What a scale line does on a bad day: a frame in two parts far apart, a noise byte in the
// number, a flood of unsettled frames, a flood without any frame end. Only whole, settled
// frames print, each once, and a stop still returns.
TEST_F(ScaleThread, OnlyWholeSettledFramesPrintWhateverTheLineCarries) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));

  auto label = Open(LabelXml({Text(0, "WAGA", "0")}));
  QStringList printed;
  QByteArray jobs;
  label->FProcWeight = [&](const QString& weight, const QString& data) {
    if (PrintWeight(*label, weight, data) == TWeightOutcome::Printed) {
      printed << weight;
      jobs += ReadBytes(Port);
    }
  };
  label->FScalesPort = 7;
  label->FWeighingConfig.FWeighing = true;
  label->ChangeWeightThread(false);
  ASSERT_TRUE(label->WeightThread());

  TCommDevice scale;
  ASSERT_TRUE(scale.Open(pty.B, TCommDevice::OpenExisting));
  const auto send = [&scale](const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
      const std::int64_t n = scale.Write(bytes.constData() + at, bytes.size() - at);
      if (n <= 0) QThread::msleep(5);
      at += std::max<std::int64_t>(n, 0);
    }
  };
  // Two parts 600 ms apart, longer than the scale's 300 ms between bytes: one frame.
  send("ST,GS,   12.");
  QThread::msleep(600);
  send("50 kg\r\n");
  ASSERT_TRUE(ServeEventsUntil([&] { return printed.size() == 1; }));
  // A noise byte in the number gives nothing; the next frame prints.
  send(
      "ST,GS,   1\xf0"
      "2.50 kg\r\n");
  send("ST,GS,    7.25 kg\r\n");
  ASSERT_TRUE(ServeEventsUntil([&] { return printed.size() == 2; }));
  // A flood of frames that are not settled, then a flood without a frame end: nothing; the
  // frame after the next end prints.
  QByteArray unsettled;
  for (int i = 0; i < 2000; ++i) unsettled += "US,GS,   99.99 kg\r\n";
  send(unsettled);
  send(QByteArray(64 * 1024, '8'));
  send("\r\nST,GS,    1.00 kg\r\n");
  ASSERT_TRUE(ServeEventsUntil([&] { return printed.size() >= 3; }));
  // A last weight after everything else: whatever the line gave before it has printed by then.
  send("ST,GS,    2.00 kg\r\n");
  ASSERT_TRUE(ServeEventsUntil([&] { return printed.size() >= 4; }));
  EXPECT_EQ(printed, (QStringList{"12.50", "7.25", "1.00", "2.00"}));
  EXPECT_FALSE(jobs.contains("^FD2.50^FS") || jobs.contains("^FD50^FS") || jobs.contains("^FD99.99^FS"))
      << jobs.constData();

  EXPECT_TRUE(StopReturns([&] { label->ChangeWeightThread(true); }));
}

TEST_F(ScaleThread, AScalePortAnotherProgramHoldsIsToldAMissingOneOnlyLogged) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM8"));
  ASSERT_TRUE(com.Map(Folder + "/no-such-device", "COM9"));
  auto label = Open(LabelXml({Text(0, "WAGA", "0")}));
  QStringList boxes;
  label->SetProcMessageBox([&](const QString&, const QString& text, int) {
    boxes << text;
    return 1;
  });
  label->FWeighingConfig.FWeighing = true;
  TCommDevice holder;  // another program
  ASSERT_TRUE(holder.Open(pty.A, TCommDevice::OpenExisting));
  label->FScalesPort = 8;
  label->ChangeWeightThread(false);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].endsWith("COM8")) << boxes[0].toStdString();
  label->FScalesPort = 9;
  label->ChangeWeightThread(false);
  EXPECT_EQ(boxes.size(), 1);
  ASSERT_TRUE(label->WeightThread());
  EXPECT_FALSE(label->WeightThread()->PortOpened());
  EXPECT_TRUE(StopReturns([&] { label->ChangeWeightThread(true); }));
}

TEST_F(ScaleThread, AStopCancelsAHandOverThatHasNotRun) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  THandedOver handedOver;
  std::atomic<int> asked{0};
  TTriggerSettings settings;
  settings.Port = pty.A;
  settings.Config.FWeighing = true;
  settings.Callback = [&](const QString& w, const QString&) { handedOver.Add(w); };
  // Held for good: the hand-over is asked for, and never runs.
  settings.HoldWhile = [&] {
    ++asked;
    return true;
  };
  auto thread = std::make_unique<TWeightThread>(settings);
  ASSERT_TRUE(thread->PortOpened());
  TCommDevice scale;
  ASSERT_TRUE(scale.Open(pty.B, TCommDevice::OpenExisting));
  scale.Write("ST,GS,    3.25 g\r\n", 18);
  // The hand-over waits for this thread, which does not run it: the stop still returns.
  ASSERT_TRUE(ServeEventsUntil([&] { return asked.load() >= 1; }));
  EXPECT_TRUE(StopReturns([&] { thread->Stop(); }));
  // Served after the stop, it does nothing.
  QCoreApplication::processEvents();
  EXPECT_TRUE(handedOver.Get().isEmpty());
}

TEST(HandOver, RunsOnTheChannelsThreadOrNotAtAllOnceCancelled) {
  THandOverChannel channel;
  std::atomic<int> ran{0};
  auto first = std::async(std::launch::async, [&] { return channel.Run([&] { ++ran; }); });
  ASSERT_TRUE(ServeEventsUntil([&] { return first.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(first.get());
  auto second = std::async(std::launch::async, [&] { return channel.Run([&] { ++ran; }); });
  QThread::msleep(200);  // let it ask (either way it must not run)
  channel.Cancel();
  EXPECT_FALSE(second.get());
  QCoreApplication::processEvents();
  EXPECT_FALSE(channel.Run([&] { ++ran; }));
  EXPECT_EQ(ran.load(), 1);
}

// A hand-over that comes while the channel is held waits, asked again and again, and runs once
// the hold goes; one still held when the channel is cancelled never runs.
TEST(HandOver, AHeldHandOverRunsOnceTheHoldGoesAndNeverAfterACancel) {
  THandOverChannel channel;
  bool held = true;
  int asked = 0;
  channel.SetHold([&] {
    ++asked;
    return held;
  });
  std::atomic<int> ran{0};
  auto first = std::async(std::launch::async, [&] { return channel.Run([&] { ++ran; }); });
  ASSERT_TRUE(ServeEventsUntil([&] { return asked >= 3; }));
  EXPECT_EQ(ran.load(), 0);
  held = false;
  ASSERT_TRUE(ServeEventsUntil([&] { return first.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(first.get());
  EXPECT_EQ(ran.load(), 1);

  held = true;
  asked = 0;
  auto second = std::async(std::launch::async, [&] { return channel.Run([&] { ++ran; }); });
  ASSERT_TRUE(ServeEventsUntil([&] { return asked >= 1; }));
  channel.Cancel();
  EXPECT_FALSE(second.get());
  held = false;
  QCoreApplication::processEvents();
  EXPECT_EQ(ran.load(), 1);
}

// ---- Print button ----

class TFakeLines : public IModemLines {
 public:
  TFakeLines(std::shared_ptr<std::atomic<int>> cts, std::shared_ptr<std::atomic<int>> reads)
      : FCts(std::move(cts)), FReads(std::move(reads)) {}
  bool Open(const QString&) override { return true; }
  std::optional<bool> Cts() override {
    const int v = FCts->load();
    ++*FReads;
    if (v < 0) return std::nullopt;
    return v != 0;
  }

 private:
  std::shared_ptr<std::atomic<int>> FCts;
  std::shared_ptr<std::atomic<int>> FReads;
};

// Each state of the line is held until the watcher has read it twice (it has acted on the first
// reading when it reads again; a press it hands over is served meanwhile), never for a time.
TEST(PrintButtonThread, EachChangeOfCtsToOnIsOnePress) {
  auto cts = std::make_shared<std::atomic<int>>(1);  // on at the start: no press
  auto reads = std::make_shared<std::atomic<int>>(0);
  std::atomic<int> presses{0};
  TTriggerSettings settings;
  settings.Kind = TTriggerKind::PrintButton;
  settings.Port = QStringLiteral("COM2");
  settings.MakeModemLines = [cts, reads] { return std::make_unique<TFakeLines>(cts, reads); };
  settings.Callback = [&](const QString&, const QString&) { ++presses; };
  TWeightThread thread(settings);
  const auto hold = [&](int state) {
    cts->store(state);
    const int from = reads->load();
    return ServeEventsUntil([&] { return reads->load() >= from + 2; });
  };
  ASSERT_TRUE(hold(1));
  ASSERT_TRUE(hold(0));
  EXPECT_EQ(presses.load(), 0);
  ASSERT_TRUE(hold(1));
  EXPECT_EQ(presses.load(), 1);
  ASSERT_TRUE(hold(-1));  // lines unreadable for a while: no press, the state stays
  ASSERT_TRUE(hold(1));
  EXPECT_EQ(presses.load(), 1);
  EXPECT_TRUE(StopReturns([&] { thread.Stop(); }));
}

// ---- Modbus ----

TEST(ModbusHost, PortsAndIPv6Addresses) {
  struct {
    const char* Text;
    std::optional<TModbusHost> Host;
  } const cases[] = {
      {"plc.local", TModbusHost{"plc.local", 502}},
      {"10.0.0.7:1502", TModbusHost{"10.0.0.7", 1502}},
      {"[fe80::1]:1502", TModbusHost{"fe80::1", 1502}},
      {"[::1]", TModbusHost{"::1", 502}},
      {"fe80::1", TModbusHost{"fe80::1", 502}},
      {"::1", TModbusHost{"::1", 502}},
      {"", std::nullopt},
      {"host:0", std::nullopt},
      {"host:70000", std::nullopt},
      {"host:x", std::nullopt},
      {"[::1", std::nullopt},
      {"[::1]x", std::nullopt},
      {":502", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseModbusHost(QString::fromLatin1(c.Text)), c.Host) << c.Text;
}

TEST(ModbusCoils, CoilOneCarriesTheNumberOfTheOthers) {
  EXPECT_EQ(CoilsNumber(0b00001011), QStringLiteral("05"));  // coils 1, 2 and 4
  EXPECT_EQ(CoilsNumber(0b11111111), QStringLiteral("127"));
  EXPECT_EQ(CoilsNumber(0b00000001), QStringLiteral("00"));
  EXPECT_EQ(CoilsNumber(0b11111110), std::nullopt);
}

TEST(ModbusThread, RisingCoilOneTriggersOnceAndAReturningServerTriggersAgain) {
  if (!TCoilServer::PymodbusPresent()) GTEST_SKIP() << "python3-pymodbus is not installed (scripts/deps.sh)";
  const int port = TestEnv::UnusedLoopbackPort();
  auto server = std::make_unique<TCoilServer>(port, "11010000");  // coils 1, 2 and 4
  ASSERT_TRUE(server->Started);

  THandedOver handedOver;
  std::mutex logMutex;
  QStringList log;
  TTriggerSettings settings;
  settings.Kind = TTriggerKind::Modbus;
  settings.Port = QStringLiteral("127.0.0.1:%1").arg(port);
  settings.Callback = [&](const QString& w, const QString&) { handedOver.Add(w); };
  settings.Log = [&](const QString& line) {
    std::lock_guard<std::mutex> hold(logMutex);
    log << line;
  };
  const auto logged = [&] {
    std::lock_guard<std::mutex> hold(logMutex);
    return log.size();
  };
  TWeightThread thread(settings);
  // A state that must not trigger is held until the reader has read it twice (it has acted on
  // the first reading when it asks again), never for a time.
  ASSERT_TRUE(ServeEventsUntil([&] { return handedOver.Get().size() == 1; }));
  EXPECT_EQ(handedOver.Get(), QStringList{"05"});
  // Held on: still one.
  ASSERT_TRUE(server->SetAndWaitUntilRead("11010000"));
  EXPECT_EQ(handedOver.Get().size(), 1);
  // Off, the number changing meanwhile, nothing; on again, a second trigger.
  ASSERT_TRUE(server->SetAndWaitUntilRead("00110000"));
  EXPECT_EQ(handedOver.Get().size(), 1);
  server->Set("10110000");
  ASSERT_TRUE(ServeEventsUntil([&] { return handedOver.Get().size() == 2; }));
  EXPECT_EQ(handedOver.Get().last(), QStringLiteral("06"));
  // The server goes: a log line. It comes back with coil 1 still on: nothing; then a new press.
  const auto loggedBefore = logged();
  server.reset();
  ASSERT_TRUE(ServeEventsUntil([&] { return logged() > loggedBefore; }));
  server = std::make_unique<TCoilServer>(port, "10110000");
  ASSERT_TRUE(server->Started);
  ASSERT_TRUE(server->SetAndWaitUntilRead("10110000"));  // read twice once the reader is back
  EXPECT_EQ(handedOver.Get().size(), 2);
  ASSERT_TRUE(server->SetAndWaitUntilRead("00000000"));
  server->Set("11000000");
  ASSERT_TRUE(ServeEventsUntil([&] { return handedOver.Get().size() == 3; }));
  EXPECT_EQ(handedOver.Get().last(), QStringLiteral("01"));
  EXPECT_TRUE(StopReturns([&] { thread.Stop(); }));
}

TEST(ModbusThread, ASilentControllerNeverHoldsUpAStop) {
  // Takes the connection and the request, and never answers.
  TestEnv::TLoopbackListener silent({.Peer = TestEnv::TLoopbackListener::NeverAccepts});
  TTriggerSettings settings;
  settings.Kind = TTriggerKind::Modbus;
  settings.Port = QStringLiteral("127.0.0.1:%1").arg(silent.Port);
  settings.Callback = [](const QString&, const QString&) { ADD_FAILURE() << "a silent controller triggered"; };
  TWeightThread thread(settings);
  auto accepted = std::async(std::launch::async, [&silent] { return silent.Accept(); });
  ASSERT_EQ(accepted.wait_for(std::chrono::milliseconds(kHangGuardMs)), std::future_status::ready);
  const int connection = accepted.get();
  ASSERT_GE(connection, 0);
  // The request is here: the reader waits for the answer now.
  pollfd request{connection, POLLIN, 0};
  EXPECT_EQ(::poll(&request, 1, kHangGuardMs), 1);
  EXPECT_TRUE(StopReturns([&] { thread.Stop(); }));
  ::close(connection);
}

}  // namespace

}  // namespace PrintRunTest
