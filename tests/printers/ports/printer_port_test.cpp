#include "printers/ports/printer_port.h"

#include <gtest/gtest.h>
#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <poll.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "printers/ports/cups_queue.h"
#include "printers/ports/port_test_helpers.h"
#include "printers/ports/tcp_port.h"
#include "printers/support/private_cups.h"
#include "support/loopback_listener.h"
#include "support/test_env.h"
#include "support/test_files.h"

using PortTest::Payload;

namespace {

const TQueueExists kNoPrinterQueues = [](const QString&) { return TQueueVerdict::Unknown; };

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Port.QueueExists = kNoPrinterQueues;
    OldRetry = SetNoPrinterConnectionHandler({});
  }
  void TearDown() override { SetNoPrinterConnectionHandler(OldRetry); }

  // An INI for [PortSettings] with short serial write timeouts and a small chunk.
  void UseShortSerialTimeouts(int chunk) {
    Ini = std::make_unique<TMyIniFile>(Folder + "/port.ini");
    Ini->SetAutoSave(false);
    Ini->WriteInteger("PortSettings", "PortBufSize", chunk);
    Ini->WriteInteger("PortSettings", "WriteTotalTimeoutMultiplier", 0);
    Ini->WriteInteger("PortSettings", "WriteTotalTimeoutConstant", 200);
    Port.IniFile = Ini.get();
  }

  QString Folder;
  TPrinterPort Port;
  std::unique_ptr<TMyIniFile> Ini;
  TNoPrinterConnectionHandler OldRetry;
};

TEST_F(PrinterPortTest, FileReceivesEveryByteAndIsTruncatedOnOpen) {
  const QString path = Folder + "/out.prn";
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));  // longer than the job: must not survive
  }
  const QByteArray data = Payload(70000);  // two full 32000-byte chunks and a remainder
  Port.SetPortName(path);
  Port.OpenPort();
  EXPECT_EQ(Port.ChunkSize(), 32000u);
  Port.SendCommand(data.left(1000));
  Port.SendBuffer(data.constData() + 1000, data.size() - 1000);
  Port.ClosePort();
  EXPECT_EQ(ReadAll(path), data);
}

// A bare name is a file only where a file stands when the port opens. The spooler's question
// comes after the name was looked at and before the file is opened: there the file goes, or a
// link to nothing takes its place. The open makes no file, neither at the name nor where the link
// points, and says what stands there; a file that stays gets the job.
TEST_F(PrinterPortTest, ABareNameOpensOnlyTheFileThatStandsThere) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Folder));
  struct {
    const char* Name;
    std::function<void()> WhileAsked;
    const char* Told;  // empty: the job is written
  } const cases[] = {
      {"the file stays", [] {}, ""},
      {"the file goes", [] { QFile::remove("labelq"); }, "There is no file \"labelq\" in the current folder"},
      {"a link to nothing takes its place",
       [] {
         QFile::remove("labelq");
         QFile::link("nothere.prn", "labelq");
       },
       "is a link to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove("labelq");
    WriteAll("labelq", "earlier");
    TPrinterPort port;
    port.QueueExists = [&c](const QString&) {
      c.WhileAsked();
      return TQueueVerdict::Unknown;
    };
    port.SetPortName("labelq");  // asks too: the file stands again before the open
    QFile::remove("labelq");
    WriteAll("labelq", "earlier");
    QString told;
    try {
      port.OpenPort();
      port.SendCommand("^XA^XZ");
      port.ClosePort();
    } catch (const EMyException& e) {
      told = e.Message();
    }
    if (*c.Told == 0) {
      EXPECT_EQ(told, QString());
      EXPECT_EQ(ReadAll("labelq"), QByteArray("^XA^XZ"));
    } else {
      EXPECT_TRUE(told.contains(c.Told) && told.contains("no file was made")) << told.toStdString();
      EXPECT_FALSE(QFileInfo("labelq").isFile());
    }
    EXPECT_FALSE(QFileInfo::exists("nothere.prn"));
  }
  QDir::setCurrent(previous);
}

TEST_F(PrinterPortTest, ToFileWinsOverThePortName) {
  Port.SetPortName("TCP_127.0.0.1:1");  // would fail to connect
  Port.ToFile = true;
  Port.FileName = Folder + "/tofile.prn";
  Port.OpenPort();
  Port.SendCommand("^XA^XZ\r\n");
  Port.ClosePort();
  EXPECT_EQ(ReadAll(Port.FileName), QByteArray("^XA^XZ\r\n"));
}

TEST_F(PrinterPortTest, AfterPrintToFileCommandGetsTheFileAsOneArgument) {
  Ini = std::make_unique<TMyIniFile>(Folder + "/settings.ini");
  Ini->SetAutoSave(false);
  const QString script = Folder + "/after.sh";
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Not awaited by the port: the copy is made under another name and renamed, so that it
    // appears whole.
    f.write("#!/bin/sh\ncp \"$1\" \"$1.part\" && mv \"$1.part\" \"$1.copy\"\n");
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  Ini->WriteString("Settings", "AfterPrintToFileCommand", script);
  Port.IniFile = Ini.get();
  Port.ToFile = true;
  Port.FileName = Folder + "/a b;$(x).prn";  // blanks and shell characters stay one name
  Port.OpenPort();
  Port.SendCommand("job");
  Port.ClosePort();
  EXPECT_EQ(WaitForFileBytes(Port.FileName + ".copy", "job"), QByteArray("job"));
}

// A file gathers a label's small writes and sends them in blocks: the bytes keep their order
// around a write larger than a block, a flush (the end of a label) puts everything written so
// far into the file while it stays open, and the close sends the rest.
TEST_F(PrinterPortTest, GatheredWritesKeepTheirOrderAndAFlushPutsThemInTheFile) {
  const QString path = Folder + "/gathered.prn";
  const QByteArray big = Payload(int(TPrinterPort::GatheredBlockSize) + 5000);
  QByteArray sent;
  Port.SetPortName(path);
  Port.OpenPort();
  for (int i = 0; i < 300; ++i) {
    const QByteArray command = "^FO" + QByteArray::number(i) + "^FDvalue^FS\r\n";
    Port.SendCommand(command);
    sent += command;
  }
  Port.SendBuffer(big.constData(), big.size());
  sent += big;
  for (int i = 0; i < 5000; ++i) {  // more than a block of small writes
    Port.SendCommand("^XZ\r\n");
    sent += "^XZ\r\n";
  }
  Port.Flush();
  EXPECT_EQ(ReadAll(path), sent);
  Port.SendCommand("tail");
  sent += "tail";
  Port.ClosePort();
  EXPECT_EQ(ReadAll(path), sent);
}

// A file that takes nothing (a full disk) fails the flush that sends a label: the port closes
// and the error says the disk is full, naming the port, as a direct write did.
TEST_F(PrinterPortTest, AFailingFlushRaisesNamingThePortAndClosesIt) {
  if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
  Port.SetPortName(QStringLiteral("/dev/full"));
  Port.OpenPort();
  Port.SendCommand("^XA^FDlabel^FS^XZ");
  try {
    Port.Flush();
    FAIL() << "a full device took the label";
  } catch (const EPortWriteError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The disk is full: nothing more could be written to /dev/full."));
    EXPECT_EQ(e.Written(), 0);
  }
  EXPECT_FALSE(Port.IsOpen());
  EXPECT_NO_THROW(Port.ClosePort());  // nothing is left to send
}

TEST_F(PrinterPortTest, TcpListenerReceivesEveryByte) {
  TestEnv::TLoopbackListener listener;
  const QByteArray data = Payload(300000);
  Port.SetPortName(QStringLiteral("TCP_127.0.0.1:%1").arg(listener.Port));
  Port.OpenPort();
  EXPECT_TRUE(Port.TCPPrinting());
  Port.SendBuffer(data.constData(), data.size());
  Port.ClosePort();
  EXPECT_FALSE(Port.TCPPrinting());
  EXPECT_EQ(listener.Received(), data);
}

// A printer that takes nothing for the network stall limit is told as one that stopped taking
// data (there is a connection), with the count that went out. Its stack took what its buffer
// holds first: the text says it took nothing more, not nothing.
TEST_F(PrinterPortTest, StalledTcpPeerRaisesWithTheCountThatWentOut) {
  TestEnv::TLoopbackListener listener({.Peer = TestEnv::TLoopbackListener::NeverReads, .ReceiveBuffer = 4096});
  Ini = std::make_unique<TMyIniFile>(Folder + "/port.ini");
  Ini->SetAutoSave(false);
  Ini->WriteInteger("Settings", "WriteTotalTimeoutConstant", 500);
  Port.IniFile = Ini.get();
  Port.SetPortName(QStringLiteral("TCP_127.0.0.1:%1").arg(listener.Port));
  Port.OpenPort();
  const QByteArray data = Payload(64 << 20);
  try {
    Port.SendBuffer(data.constData(), data.size());
    FAIL() << "a peer that never reads must stall the write";
  } catch (const EPortWriteError& e) {
    EXPECT_EQ(
        e.Message(),
        QStringLiteral("The printer stopped taking data: it took nothing more for 0.5 seconds (TCP_127.0.0.1:%1).")
            .arg(listener.Port));
    EXPECT_GT(e.Written(), 0);
    EXPECT_LT(e.Written(), data.size());
  }
  EXPECT_FALSE(Port.IsOpen());
  EXPECT_EQ(Port.TCPPort(), nullptr);
}

// A printer that takes its bytes slowly, a little at every read, is slow, not stalled: the stall
// limit is a time without any progress, so a job that takes it more than that limit arrives
// whole. The printer is a thread of this test's own process: on a busy machine it may get no
// processor for a while, so its reads are timed, and a stall the port saw when the printer
// really read nothing for the limit is told as the printer's failure, not the port's.
TEST_F(PrinterPortTest, ATrickleOfAcknowledgedBytesIsNoStall) {
  constexpr int kStallLimitMs = 3000;  // 30 times the printer's pause between its reads
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastRead;
  Clock::duration longestWithoutRead{};
  TestEnv::TLoopbackListener listener({.ReceiveBuffer = 4096,
                                       .Answer =
                                           [&](const QByteArray&) {
                                             const Clock::time_point now = Clock::now();
                                             if (lastRead != Clock::time_point())
                                               longestWithoutRead = std::max(longestWithoutRead, now - lastRead);
                                             lastRead = now;
                                             return QByteArray();
                                           },
                                       .WaitBeforeRead = [](const QByteArray&) { return 100; },
                                       .ReadSize = 1024});
  Ini = std::make_unique<TMyIniFile>(Folder + "/port.ini");
  Ini->SetAutoSave(false);
  Ini->WriteInteger("Settings", "WriteTotalTimeoutConstant", kStallLimitMs);
  Port.IniFile = Ini.get();
  Port.SetPortName(listener.PortName());
  Port.OpenPort();
  // 10 KB a second at most: the job takes more than the stall limit.
  const QByteArray data = Payload(60000);
  QElapsedTimer took;
  took.start();
  QString failure;
  try {
    Port.SendBuffer(data.constData(), data.size());
    Port.ClosePort();
  } catch (const EPortWriteError& e) {
    failure = e.Message();
  }
  const qint64 tookMs = took.elapsed();
  const QByteArray received = listener.Received();  // the printer's thread is done with the times then
  const auto printerIdleMs = std::chrono::duration_cast<std::chrono::milliseconds>(longestWithoutRead).count();
  if (!failure.isEmpty() && printerIdleMs >= kStallLimitMs)
    FAIL() << "the test's printer did not read for " << printerIdleMs
           << " ms (its thread got no processor time on a busy machine), so the port rightly said: "
           << failure.toStdString();
  EXPECT_TRUE(failure.isEmpty()) << "a printer that read at least every " << printerIdleMs
                                 << " ms was taken for stalled: " << failure.toStdString();
  EXPECT_GT(tookMs, kStallLimitMs);
  EXPECT_EQ(received, data);
}

// The network printer's stall limit: its own key as written, else at least a minute, the key
// serial printers share counting only when longer.
TEST_F(PrinterPortTest, NetworkStallLimitRule) {
  struct {
    const char* Name;
    QByteArray Ini;
    std::uint32_t Limit;
  } const cases[] = {
      {"nothing set", "", 60000},
      {"a serial printer's limit", "[PortSettings]\nWriteTotalTimeoutConstant=8000\n", 60000},
      {"a longer shared limit", "[PortSettings]\nWriteTotalTimeoutConstant=120000\n", 120000},
      {"its own, short",
       "[Settings]\nWriteTotalTimeoutConstant=1500\n[PortSettings]\nWriteTotalTimeoutConstant=120000\n", 1500},
      {"its own, zero", "[Settings]\nWriteTotalTimeoutConstant=0\n", 60000},
  };
  EXPECT_EQ(NetworkStallLimitMs(nullptr), 60000u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(Folder + "/limit.ini", c.Ini);
    const TMyIniFile ini(Folder + "/limit.ini");
    EXPECT_EQ(NetworkStallLimitMs(&ini), c.Limit);
  }
}

// A stop of the print (Esc, SIGTERM) ends every wait of the port for its printer well before
// the stall limits (a minute here), and the port closes. What the network printer gets is
// exactly what the port counts as confirmed: the reset drops what the kernel still held, so
// nothing the print gave up on reaches the printer later.
TEST_F(PrinterPortTest, AStopEndsEveryWaitForThePrinter) {
  enum TWait { NetworkWrite, NetworkConfirmation, SerialWrite };
  struct {
    const char* Name;
    TWait Wait;
  } const cases[] = {
      {"a network write", NetworkWrite},
      {"the network printer's confirmation", NetworkConfirmation},
      {"a serial write", SerialWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPrinterPort port;
    port.QueueExists = kNoPrinterQueues;
    Ini = std::make_unique<TMyIniFile>(Folder + "/stop.ini");
    Ini->SetAutoSave(false);
    Ini->WriteInteger("PortSettings", "WriteTotalTimeoutConstant", 60000);
    port.IniFile = Ini.get();
    std::atomic<bool> stop = false;
    port.SetStopRequest([&stop] { return stop.load(); });
    TestEnv::TLoopbackListener printer({.Peer = TestEnv::TLoopbackListener::NeverAccepts, .ReceiveBuffer = 4096});
    std::unique_ptr<PortTest::PtyPair> pty;
    if (c.Wait == SerialWrite) {
      pty = std::make_unique<PortTest::PtyPair>(Folder);
      ASSERT_TRUE(pty->Ok()) << "socat did not make a pseudo-terminal pair";
      port.SetPortName(pty->A);
    } else {
      port.SetPortName(printer.PortName());
    }
    // Larger than the kernel takes when the write is to wait; small enough for its buffers
    // when the confirmation is.
    const QByteArray data = Payload(c.Wait == NetworkConfirmation ? 200000 : 16 << 20);
    auto waited = std::async(std::launch::async, [&]() -> QString {
      port.OpenPort();
      try {
        port.SendBuffer(data.constData(), data.size());
        port.WaitUntilConfirmed();
      } catch (const EPortWriteError& e) {
        return e.Message();
      }
      return QString();
    });
    QThread::msleep(300);
    stop = true;
    // Hang guard only: the stall limits are a minute.
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the stop did not end the wait";
    EXPECT_EQ(waited.get(), "The print was stopped while the printer was still taking data (" + port.PortName() + ").");
    EXPECT_FALSE(port.IsOpen());
    if (c.Wait == SerialWrite) continue;
    const int connection = printer.Accept();
    ASSERT_GE(connection, 0);
    std::int64_t got = 0;
    char buffer[65536];
    for (ssize_t n; (n = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) got += n;
    ::close(connection);
    EXPECT_GT(got, 0);
    EXPECT_EQ(got, port.Confirmed());
  }
}

// A printer's stack acknowledges what it received a little later (a delayed acknowledgement).
// A printer that reads a label and resets the connection in that while read and printed bytes
// the port never had an acknowledgement of: what left this machine counts as confirmed, so the
// label the printer took counts as used. The moment is forced with a stack that holds its
// acknowledgements; it is tried again in the rare case that this machine paused the test for
// longer than the stack holds one.
TEST_F(PrinterPortTest, APrinterThatResetsBeforeItsStackAcknowledgedHasWhatItRead) {
  TestEnv::TLoopbackListener printer({.Peer = TestEnv::TLoopbackListener::NeverAccepts});
  // Smaller than a segment the stack acknowledges at once.
  const QByteArray label = Payload(300);
  bool held = false;
  for (int attempt = 0; attempt < 10 && !held; ++attempt) {
    TPrinterPort port;
    port.QueueExists = kNoPrinterQueues;
    port.SetPortName(printer.PortName());
    port.OpenPort();
    const int connection = printer.Accept();
    ASSERT_GE(connection, 0);
    TestEnv::HoldAcknowledgements(connection);
    port.SendBuffer(label.constData(), label.size());
    port.Flush();
    QByteArray read(label.size(), '\0');
    ASSERT_EQ(::recv(connection, read.data(), size_t(read.size()), MSG_WAITALL), label.size());
    EXPECT_EQ(read, label);
    TestEnv::ResetConnection(connection);
    held = port.TCPPort()->Acknowledged() < label.size();
    EXPECT_THROW(port.WaitUntilConfirmed(), EPortWriteError);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Confirmed(), label.size());
  }
  EXPECT_TRUE(held) << "the printer's stack acknowledged at once every time";
}

// A printer whose program reads the whole job and then resets the connection instead of closing
// it has printed the job: its receive window, seen full while the job came and open again with
// every byte acknowledged, tells it from a connection nobody read. Its buffer is small, as a
// printer's is, and its program reads nothing until the port saw it full (the moment forced).
// The job is confirmed whole, and a printer that keeps its connection open after reading is not
// waited for.
TEST_F(PrinterPortTest, APrinterWhoseProgramReadTheJobHasItHoweverItEndsTheConnection) {
  using TListener = TestEnv::TLoopbackListener;
  const QByteArray job = Payload(40000);
  for (const TListener::TOptions::TEnd end : {TListener::TOptions::Resets, TListener::TOptions::KeepsOpen}) {
    SCOPED_TRACE(end == TListener::TOptions::Resets ? "resets" : "keeps its connection open");
    std::atomic<TTCPPort*> connection{nullptr};
    TListener printer({.ReceiveBuffer = 4096,
                       .ReadsOnceTrue = [&] { return connection.load() && connection.load()->FullBufferSeen(); },
                       .EndsConnection = end});
    TPrinterPort port;
    port.QueueExists = kNoPrinterQueues;
    port.SetPortName(printer.PortName());
    port.OpenPort();
    connection = port.TCPPort();
    port.SendBuffer(job.constData(), job.size());
    if (end == TListener::TOptions::Resets) {
      EXPECT_NO_THROW(port.WaitUntilConfirmed());
      EXPECT_FALSE(port.Failed());
      EXPECT_FALSE(port.DroppedUnread());
      EXPECT_EQ(port.Confirmed(), job.size());
    } else {
      // Asked directly with a wait far longer than the test's own limit: it ends at once.
      port.Flush();
      port.TCPPort()->WaitUntilTaken();
      EXPECT_EQ(port.TCPPort()->EndSending(600000), TTCPPort::jeRead);
    }
    EXPECT_TRUE(printer.Connections(1).value(0) == job) << "the printer did not read the job whole";
  }
}

// A connection nobody read: the printer's stack took the job into the queued connection's
// buffer, and the program resets it unread once the job's end arrived. Its window never opened
// again, so the reset fails the print with a text that says what is known: the stack took
// everything, whether it printed is not; the job counts as the printer's, never sent twice.
// The same goes for a buffer far larger than the job, where a read would not show either.
TEST_F(PrinterPortTest, AConnectionResetUnreadAtItsEndIsNotTakenAsPrinted) {
  const QByteArray job = Payload(3000);
  for (const int buffer : {4096, 0}) {
    SCOPED_TRACE(buffer);
    TestEnv::TLoopbackListener printer({.Peer = TestEnv::TLoopbackListener::NeverAccepts, .ReceiveBuffer = buffer});
    TPrinterPort port;
    port.QueueExists = kNoPrinterQueues;
    port.SetPortName(printer.PortName());
    port.OpenPort();
    port.SendBuffer(job.constData(), job.size());
    std::future<bool> dropper = std::async(std::launch::async, [&] {
      const int queued = printer.Accept();
      if (queued < 0) return false;
      pollfd p{queued, POLLRDHUP, 0};
      const bool ended = ::poll(&p, 1, 30000) > 0;
      TestEnv::ResetConnection(queued);
      return ended;
    });
    try {
      port.WaitUntilConfirmed();
      ADD_FAILURE() << "the reset of a connection nobody read was taken as the job's end";
    } catch (const EPortWriteError& e) {
      EXPECT_TRUE(e.Message().contains(printer.PortName())) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("not known"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(dropper.get()) << "the job's end never reached the printer";
    EXPECT_TRUE(port.DroppedUnread());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Confirmed(), job.size());
  }
}

// In the user's language, naming the port and the reason (it was Polish with a bare number).
TEST_F(PrinterPortTest, RefusedTcpConnectionRaisesTheNetworkText) {
  const int port = TestEnv::UnusedLoopbackPort();  // a port that was free a moment ago and is closed now
  const QString name = QStringLiteral("TCP_127.0.0.1:%1").arg(port);
  Port.SetPortName(name);
  try {
    Port.OpenPort();
    FAIL();
  } catch (const EMyException& e) {
    EXPECT_EQ(e.Message(),
              "Cannot open the network port " + name + ": " + QString::fromLocal8Bit(std::strerror(ECONNREFUSED)));
  }
  EXPECT_FALSE(Port.IsOpen());
}

TEST_F(PrinterPortTest, SerialPtyPairCarriesEveryByte) {
  PortTest::PtyPair pty(Folder);
  ASSERT_TRUE(pty.Ok()) << "socat did not make a pseudo-terminal pair";
  const QByteArray data = Payload(100000);
  PortTest::DeviceReader reader(pty.B, data.size());
  Port.SetPortName(pty.A);
  EXPECT_EQ(Port.Address().Kind, TPortKind::Serial);
  Port.OpenPort();
  EXPECT_EQ(Port.ChunkSize(), 12000u);  // PortBufSize unset
  Port.SendBuffer(data.constData(), data.size());
  Port.ClosePort();
  const QByteArray got = reader.Join();
  EXPECT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
}

// A stalled serial write asks the retry handler; a retry sends only what had not gone out.
TEST_F(PrinterPortTest, RetryAfterAStallSendsNothingTwice) {
  PortTest::PtyPair pty(Folder);
  ASSERT_TRUE(pty.Ok());
  UseShortSerialTimeouts(4096);
  const QByteArray data = Payload(2 << 20);
  std::unique_ptr<PortTest::DeviceReader> reader;
  int asked = 0;
  SetNoPrinterConnectionHandler([&](TCommDevice&) {
    if (++asked == 1) reader = std::make_unique<PortTest::DeviceReader>(pty.B, data.size());
    QThread::msleep(20);
    return int(mrRetry);
  });
  Port.SetPortName(pty.A);
  Port.OpenPort();
  EXPECT_EQ(Port.ChunkSize(), 4096u);
  Port.SendBuffer(data.constData(), data.size());
  Port.ClosePort();
  ASSERT_GE(asked, 1) << "the far end never stalled";
  EXPECT_EQ(reader->Join(), data);
}

TEST_F(PrinterPortTest, CancelledStallReportsExactlyWhatWentOut) {
  PortTest::PtyPair pty(Folder);
  ASSERT_TRUE(pty.Ok());
  UseShortSerialTimeouts(4096);
  const QByteArray data = Payload(2 << 20);
  SetNoPrinterConnectionHandler([](TCommDevice& port) {
    EXPECT_TRUE(PortOutputClear(port));  // a pseudo-terminal holds no CTS
    return int(mrCancel);
  });
  Port.SetPortName(pty.A);
  Port.OpenPort();
  std::int64_t written = -1;
  try {
    Port.SendBuffer(data.constData(), data.size());
  } catch (const EPortWriteError& e) {
    written = e.Written();
    EXPECT_EQ(e.Message(), "No connection to the printer. (" + pty.A + ")");
  }
  ASSERT_GT(written, 0);
  EXPECT_FALSE(Port.IsOpen());
  PortTest::DeviceReader reader(pty.B, data.size(), 1000);
  EXPECT_EQ(reader.Join(), data.left(written));
}

// A printer that stops taking data fails the write once nothing moved for the write constant,
// not after the chunk's total timeout (100 ms a byte: 20 minutes for 12000 bytes), and the
// error names the port. A symbolic link to the terminal (how socat names its pair, as
// /dev/serial/by-id names adapters) is the same serial port: its serial settings are applied
// and its write limit holds, where a file would have waited for ever.
TEST_F(PrinterPortTest, ASerialPrinterThatStopsTakingDataFailsSoonNamingThePort) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "named by a link" : "named by its device");
    const QString pair = Folder + (link ? "/linked" : "/direct");
    QDir().mkpath(pair);
    PortTest::PtyPair pty(pair);
    ASSERT_TRUE(pty.Ok()) << "socat did not make a pseudo-terminal pair";
    Ini = std::make_unique<TMyIniFile>(Folder + "/port.ini");
    Ini->SetAutoSave(false);
    Ini->WriteInteger("PortSettings", "WriteTotalTimeoutConstant", 1000);  // the multiplier keeps its 100 ms
    TPrinterPort port;
    port.QueueExists = kNoPrinterQueues;
    port.IniFile = Ini.get();
    port.BaudRate = 9600;
    const QString name = link ? pair + "/a" : pty.A;
    port.SetPortName(name);
    EXPECT_EQ(port.Address().Kind, TPortKind::Serial);
    const QByteArray data = Payload(4 << 20);
    QElapsedTimer clock;
    clock.start();
    // Opened, written and closed on one thread, as a print does (the serial lock is the thread's).
    auto write = std::async(std::launch::async, [&]() -> QString {
      port.OpenPort();
      EXPECT_EQ(port.ChunkSize(), 12000u);
      TDCB dcb;
      EXPECT_TRUE(port.PortHandle() && port.PortHandle()->GetCommState(dcb));
      EXPECT_EQ(dcb.BaudRate, 9600u);
      try {
        port.SendBuffer(data.constData(), data.size());
      } catch (const EPortWriteError& e) {
        return e.Message();
      }
      port.ClosePort();
      return QString();
    });
    // Hang guard: past it, the far end reads, so the write ends and the test fails instead of hanging.
    if (write.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "the write still waits after 30 s";
      PortTest::DeviceReader drain(pty.B, data.size(), 1000);
      write.wait();
    }
    EXPECT_EQ(write.get(), "No connection to the printer. (" + name + ")");
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(port.IsOpen());
  }
}

TEST_F(PrinterPortTest, MissingDevicesRaiseCannotOpenPort) {
  const QString names[] = {"/dev/ttyUSB97", "COM249", "lpt9:", "/dev/usb/lp97", Folder + "/no/such/folder/x.prn"};
  for (const QString& name : names) {
    TPrinterPort port;
    port.QueueExists = kNoPrinterQueues;
    port.SetPortName(name);
    try {
      port.OpenPort();
      ADD_FAILURE() << name.toStdString() << " opened";
    } catch (const EMyException& e) {
      EXPECT_EQ(e.Message(), "Cannot open port: " + name + "!");
    }
    EXPECT_FALSE(port.IsOpen());
  }
}

TEST_F(PrinterPortTest, NothingToOpen) {
  Port.SetPortName("");
  Port.OpenPort();
  EXPECT_FALSE(Port.IsOpen());
  EXPECT_THROW(Port.SendCommand("x"), EPortWriteError);

  TPrinterPort driverPrinter;
  driverPrinter.NoPort = true;
  driverPrinter.SetPortName(Folder + "/never.prn");
  driverPrinter.OpenPort();
  driverPrinter.ClosePort();
  EXPECT_FALSE(QFileInfo::exists(Folder + "/never.prn"));
}

TEST_F(PrinterPortTest, RawCupsQueueReceivesEveryByte) {
  PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  TPrinterPort port;  // asks the daemon itself whether the name is a queue
  port.DocumentName = "label.vlx";
  port.SetPortName("rawfile");
  EXPECT_TRUE(port.USBPrinting());
  const QByteArray data = Payload(100000);
  port.OpenPort();
  port.SendCommand(data.left(10));
  port.SendBuffer(data.constData() + 10, data.size() - 10);
  port.ClosePort();
  EXPECT_EQ(cups.Job(1), data);

  port.SetPortName("nosuchqueue/x");  // not a queue: a relative file name
  EXPECT_EQ(port.Address().Kind, TPortKind::File);
  port.SetPortName("\\\\server\\share");
  try {
    port.OpenPort();
    ADD_FAILURE() << "a share the spooler does not know opened";
  } catch (const EMyException& e) {
    // What the server answered, with the queue and where the server is.
    EXPECT_TRUE(
        e.Message().startsWith("Printer queue not found: the CUPS server at " + qEnvironmentVariable("CUPS_SERVER")) &&
        e.Message().contains("\"\\\\server\\share\""))
        << e.Message().toStdString();
  }
}

// A port named by a device URI prints through the queue installed for that device; without
// one it says so before anything is sent.
TEST_F(PrinterPortTest, DeviceUriPrintsThroughTheQueueOfThatDevice) {
  PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  QString device;
  for (const TCupsQueueInfo& queue : ListCupsQueues())
    if (queue.Name == "rawfile") device = queue.DeviceUri;
  ASSERT_TRUE(device.startsWith("tofile:")) << device.toStdString();

  TPrinterPort port;
  port.SetPortName(device);
  EXPECT_TRUE(port.USBPrinting());
  EXPECT_EQ(port.FindSpoolerQueue(), "rawfile");
  const QByteArray data = Payload(5000);
  port.OpenPort();
  port.SendCommand(data);
  port.ClosePort();
  EXPECT_EQ(cups.Job(1), data);

  port.SetPortName("usb://Nobody/Nothing?serial=0");
  EXPECT_TRUE(port.USBPrinting());
  EXPECT_TRUE(port.FindSpoolerQueue().isEmpty());
  try {
    port.OpenPort();
    ADD_FAILURE() << "a device without a queue opened";
  } catch (const EMyException& e) {
    EXPECT_EQ(e.Message(), "Printer queue not found!");
  }
  EXPECT_FALSE(port.IsOpen());

  // A queue name is its own queue; a name the spooler does not know is no spooler port.
  port.SetPortName("rawfile");
  EXPECT_EQ(port.FindSpoolerQueue(), "rawfile");
  port.SetPortName(Folder + "/job.prn");
  EXPECT_TRUE(port.FindSpoolerQueue().isEmpty());
}

}  // namespace
