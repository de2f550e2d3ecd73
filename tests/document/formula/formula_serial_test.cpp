// Formula serial ports over a pseudo-terminal pair made by socat.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "document/formula/art_formula.h"
#include "document/formula/formula_ports.h"
#include "fake_formula_label.h"
#include "formula_test_support.h"

namespace {

// Each test gets its own socat process, two linked terminals and a fresh label. Formulas open the
// end named by ours; the test plays the remote device through peer, a raw descriptor on the other
// end.
class FormulaSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) GTEST_SKIP() << "socat is not installed";
    // With -d -d, socat reports the terminal names on stderr; merging the channels makes readAll
    // see them.
    socat.setProcessChannelMode(QProcess::MergedChannels);
    // Raw mode without echo passes bytes through unchanged: no line-end translation, and nothing
    // written comes back to its sender.
    socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0"),
                                          QStringLiteral("pty,raw,echo=0")});
    ASSERT_TRUE(socat.waitForStarted(5000));
    QString out;
    QElapsedTimer t;
    t.start();
    static const QRegularExpression pty(QStringLiteral("PTY is (/dev/pts/\\d+)"));
    // The output can arrive in pieces, even in the middle of a name, so it is gathered and
    // searched again from its start each time. Both names and the transfer loop message are
    // needed, because bytes cross only once socat is relaying.
    while (t.elapsed() < 5000) {
      socat.waitForReadyRead(200);
      out += QString::fromLocal8Bit(socat.readAll());
      auto it = pty.globalMatch(out);
      QStringList found;
      while (it.hasNext()) found << it.next().captured(1);
      if (found.size() == 2 && out.contains(QStringLiteral("starting data transfer loop"))) {
        ours = found[0];
        device = found[1];
        break;
      }
    }
    ASSERT_FALSE(device.isEmpty()) << qPrintable(out);
    // O_NONBLOCK lets read return at once when nothing has arrived, which the time limit in
    // ReadPeer depends on. O_NOCTTY keeps the terminal from becoming the test program's
    // controlling one.
    peer = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(peer, 0);
    label.Ports.SetCloseDelay(0);
  }
  void TearDown() override {
    label.Ports.CloseAllPorts();
    // TearDown also runs after a skipped or failed SetUp, when peer is still -1.
    if (peer >= 0) ::close(peer);
    socat.kill();
    socat.waitForFinished(2000);
  }
  // Returns what arrived within three seconds, possibly less than wanted. One read takes up to 256
  // bytes, so surplus bytes are returned too and make an exact comparison fail.
  QByteArray ReadPeer(int wantBytes) {
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < wantBytes && t.elapsed() < 3000) {
      char buf[256];
      const ssize_t n = ::read(peer, buf, sizeof buf);
      if (n > 0)
        got.append(buf, n);
      else
        QThread::msleep(10);
    }
    return got;
  }
  // Makes a formula text literal. Quotes inside s are not doubled, so s must hold none.
  QString Q(const QString& s) { return QStringLiteral("'") + s + QStringLiteral("'"); }

  QProcess socat;
  QString ours, device;
  int peer = -1;
  TFakeFormulaLabel label;
};

TEST_F(FormulaSerialTest, OpenWriteReadClose) {
  TArtFormula f(&label);
  const QString open = QStringLiteral("OPENPORT(%1, 9600, 8, 0, 0, 1)").arg(Q(ours));
  const QString handle = Eval(f, open);
  ASSERT_NE(handle, QStringLiteral("-1"));
  // A second open of the same name gives the same handle and touches nothing.
  EXPECT_EQ(Eval(f, open), handle);
  // The @ operator joins texts: "1" for the open port and "0" for COM1 give "10".
  EXPECT_EQ(Eval(f, QStringLiteral("OPENEDPORT(%1) @ OPENEDPORT('COM1')").arg(Q(ours))), QStringLiteral("10"));
  // The result is the number of bytes written: two letters and CHR(138), which goes out as the
  // single byte 0x8a.
  EXPECT_EQ(Eval(f, QStringLiteral("WRITEPORT(%1, 'ab' @ CHR(138))").arg(Q(ours))), QStringLiteral("3"));
  EXPECT_EQ(ReadPeer(3), QByteArray("ab\x8a"));
  // The length is given because of the zero byte inside. READPORT returns the text before that
  // byte, so "junk" is left out.
  ASSERT_EQ(::write(peer, "OK\r\n\0junk", 9), 9);
  EXPECT_EQ(Eval(f, QStringLiteral("READPORT(%1)").arg(Q(ours))), QStringLiteral("OK\r\n"));
  // Another evaluator of the same label shares the registry.
  TArtFormula g(&label);
  EXPECT_EQ(Eval(g, QStringLiteral("OPENEDPORT(%1)").arg(Q(ours))), QStringLiteral("1"));
  // Closing a name that is not open gives 1, closing an empty name gives 0, and the real port
  // still reports 1.
  EXPECT_EQ(Eval(g, QStringLiteral("CLOSEPORT('COM9') @ CLOSEPORT('') @ OPENEDPORT(%1)").arg(Q(ours))),
            QStringLiteral("101"));
  // The parts run from left to right: the close gives 1, after which the port reports 0 and the
  // write gives 0.
  EXPECT_EQ(Eval(g, QStringLiteral("CLOSEPORT(%1) @ OPENEDPORT(%1) @ WRITEPORT(%1, 'x')").arg(Q(ours))),
            QStringLiteral("100"));
}

TEST_F(FormulaSerialTest, ReadTimesOutWithAnEmptyText) {
  label.Ports.SetReadTimeouts(50, 1, 100);  // 356 ms in all instead of 13 s
  TArtFormula f(&label);
  ASSERT_NE(Eval(f, QStringLiteral("OPENPORT(%1, 19200, 8, 2, 0, 1)").arg(Q(ours))), QStringLiteral("-1"));
  EXPECT_EQ(Eval(f, QStringLiteral("READPORT(%1)").arg(Q(ours))), QString());
  // Bytes that arrive later are read by the next call.
  ASSERT_EQ(::write(peer, "late", 4), 4);
  EXPECT_EQ(Eval(f, QStringLiteral("READPORT(%1)").arg(Q(ours))), QStringLiteral("late"));
}

TEST_F(FormulaSerialTest, OnlySerialDevicesOpen) {
  TArtFormula f(&label);
  // The names cover a path that starts with /dev/ but leads out of it, a path below something that
  // is no folder, and a COM number below the first one.
  for (const QString& name :
       {QStringLiteral("NOPORT"), QStringLiteral("/etc/passwd"), QStringLiteral("/dev/../etc/passwd"),
        QStringLiteral("/dev/null/x"), QStringLiteral("COM0"), QStringLiteral("/tmp")}) {
    EXPECT_EQ(Eval(f, QStringLiteral("OPENPORT(%1, 9600, 8, 0, 0, 1)").arg(Q(name))), QStringLiteral("-1"))
        << qPrintable(name);
    EXPECT_EQ(Eval(f, QStringLiteral("OPENEDPORT(%1)").arg(Q(name))), QStringLiteral("0"));
  }
  // COM names ignore case and count from 1, while ttyS devices count from 0, so com3 is ttyS2.
  EXPECT_EQ(TFormulaPorts::DevicePath(QStringLiteral("com3")), TFormulaPorts::DevicePath(QStringLiteral("/dev/ttyS2")));
  // A device held by one name cannot be opened again under another.
  EXPECT_NE(Eval(f, QStringLiteral("OPENPORT(%1, 9600, 8, 0, 0, 1)").arg(Q(ours))), QStringLiteral("-1"));
  // Only the last part of the name is put in: /dev/pts/7 becomes /dev/../dev/pts/7, another
  // spelling of the same device.
  EXPECT_EQ(Eval(f, QStringLiteral("OPENPORT('/dev/../dev/pts/%1', 9600, 8, 0, 0, 1)").arg(ours.section(u'/', -1))),
            QStringLiteral("-1"));
}

TEST_F(FormulaSerialTest, DestroyingTheRegistryClosesEveryPort) {
  {
    // This registry is separate from the label's. It is destroyed at the end of the block with its
    // port still open, and the label's registry must then be able to open the same device.
    TFormulaPorts ports;
    ports.SetCloseDelay(0);
    ASSERT_GE(ports.OpenPort(ours, 9600, 8, 0, 0, 1), 0);
    EXPECT_EQ(ports.Count(), 1);
  }
  TArtFormula f(&label);
  EXPECT_NE(Eval(f, QStringLiteral("OPENPORT(%1, 9600, 8, 0, 0, 1)").arg(Q(ours))), QStringLiteral("-1"));
}

}  // namespace
