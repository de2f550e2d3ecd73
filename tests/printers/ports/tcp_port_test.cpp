#include "printers/ports/tcp_port.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "support/loopback_listener.h"
#include "support/test_env.h"

namespace {

TEST(TcpPort, DefaultsAndIniTimeouts) {
  const TTCPPort printer("10.0.0.1", 0, "", "");
  EXPECT_EQ(printer.PortNumber(), 9100u);
  EXPECT_EQ(printer.ReadTimeout(), 5000u);
  EXPECT_EQ(printer.Timeouts().WriteTotalTimeoutConstant, 3000u);

  const QString ini = TestEnv::FreshFolder("tcp_ini") + "/v.ini";
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Scale]\nWriteTotalTimeoutConstant=700\n");
  f.close();
  const TTCPPort scale("10.0.0.1", 4001, ini, "Scale");
  EXPECT_EQ(scale.PortNumber(), 4001u);
  EXPECT_EQ(scale.ReadTimeout(), 500u);  // the INI default differs from the built-in one
  EXPECT_EQ(scale.Timeouts().WriteTotalTimeoutConstant, 700u);
}

// A peer that answers "OK\r\nREADY\r\nrest" and stays connected.
TEST(TcpPort, ReadsLinesAndCounts) {
  TestEnv::TLoopbackListener listener({.Peer = TestEnv::TLoopbackListener::NeverAccepts});
  ASSERT_TRUE(listener.Listening());

  const QString ini = TestEnv::FreshFolder("tcp_lines") + "/v.ini";
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[P]\nReadTotalTimeoutConstant=300\n");
  f.close();
  TTCPPort port("127.0.0.1", listener.Port, ini, "P");
  ASSERT_TRUE(port.Open());
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(port.SendString("\x01"
                            "A"),
            2u);
  char got[2];
  ASSERT_EQ(::recv(peer, got, 2, MSG_WAITALL), 2);
  ::send(peer, "OK\r\nREADY\r\nrest", 15, 0);
  EXPECT_EQ(port.GetString(0, "\r\n"), QByteArray("OK"));
  EXPECT_EQ(port.GetString(0, "\r\n"), QByteArray("READY"));
  EXPECT_EQ(port.GetString(0, "\r\n"), QByteArray());  // no line end within the timeout
  EXPECT_EQ(port.GetString(3, ""), QByteArray("res"));
  EXPECT_EQ(port.GetString(5, ""), QByteArray("t"));  // the rest, when the timeout ran out
  port.Close(true);
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(::recv(peer, got, 1, 0), 0);  // the peer saw the orderly end
  ::close(peer);
}

// A printer named by a host name: the address is looked up beside the caller (so a stop can
// end the wait), and the connection goes to it.
TEST(TcpPort, AHostNameIsLookedUpAndConnected) {
  TestEnv::TLoopbackListener listener({.Peer = TestEnv::TLoopbackListener::NeverAccepts});
  ASSERT_TRUE(listener.Listening());
  TTCPPort port("localhost", listener.Port, "", "");
  ASSERT_TRUE(port.Open()) << port.LastError();
  const int peer = listener.Accept();
  EXPECT_GE(peer, 0);
  if (peer >= 0) ::close(peer);
}

TEST(TcpPort, UnknownHostAndClosedPortFailToOpen) {
  TTCPPort port("no-such-host.invalid", 9100, "", "");
  EXPECT_FALSE(port.Open());
  EXPECT_NE(port.LastError(), 0);
  EXPECT_THROW(port.SendBuffer("x", 1), ETCPSendError);
}

// A port in the system's range for outgoing connections that nothing listens on: a connect
// there now and then leaves from that very port, and Linux joins the socket to itself; every
// byte would then be "acknowledged" by our own socket. Such a connection is none: the open
// fails as for a closed port, however often it is tried.
TEST(TcpPort, AConnectionToItselfIsNoConnection) {
  // An even port: the system gives those to outgoing connections first.
  int port = TestEnv::UnusedLoopbackPort();
  ASSERT_NE(port, 0);
  port += port % 2;
  TTCPPort printer("127.0.0.1", std::uint32_t(port), "", "");
  // More tries than the range has ports: the system's walk through them reaches this one.
  int tries = 0;
  bool opened = false;
  while (!opened && tries < 150000) {
    opened = printer.Open();
    ++tries;
    if (!opened && printer.LastError() != ECONNREFUSED) {
      ADD_FAILURE() << "try " << tries << " failed with " << printer.LastError();
      break;
    }
  }
  EXPECT_FALSE(opened) << "connected to itself after " << tries << " tries";
}

// A printer that stops reading, so the port holds its limit of unsent bytes and waits, and then
// resets the connection at that moment (asked through the stop request, which the wait asks
// every slice): the write ends at once as a lost connection, not after the stall limit.
TEST(TcpPort, AResetWhileTheUnsentLimitIsHeldEndsTheWriteAtOnce) {
  TestEnv::TLoopbackListener listener({.Peer = TestEnv::TLoopbackListener::NeverAccepts, .ReceiveBuffer = 4096});
  ASSERT_TRUE(listener.Listening());
  TTCPPort port("127.0.0.1", listener.Port, "", "");
  ASSERT_TRUE(port.Open());
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  constexpr std::uint32_t StallLimitMs = 20000;
  port.SetStallLimit(StallLimitMs);
  bool reset = false;
  port.SetStopRequest([&] {
    if (!reset) {
      const linger drop{1, 0};
      ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &drop, sizeof drop);
      ::close(peer);
      reset = true;
    }
    return false;
  });
  const QByteArray job(1 << 20, 'x');
  const auto begun = std::chrono::steady_clock::now();
  try {
    port.SendString(job);
    ADD_FAILURE() << "the whole job was taken by a printer that read none of it";
  } catch (const ETCPSendError& e) {
    EXPECT_EQ(e.Reason(), ETCPSendError::rsConnection) << "error " << e.Error();
    EXPECT_LT(e.Written(), job.size());
  }
  EXPECT_TRUE(reset);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(StallLimitMs));
}

}  // namespace
