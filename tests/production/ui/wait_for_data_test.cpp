// The serial-data wait on a socat pseudo-terminal pair: lines as a code reader sends them, a
// device that never ends its line, and ports that cannot be used. Cancel ends every wait.

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "printers/ports/port_test_helpers.h"
#include "production/ui/operator_waits.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

class WaitForData : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  // Waits on the port; when the message changes from the waiting text the message is kept and
  // Cancel pressed. A guard rejects after 20 s so that a hang fails instead of blocking.
  int Wait(const QString& portName, QString& data, QString* message = nullptr) {
    WriteAll(Folder + "/program.ini", ("[WaitForData]\r\nStartupDelay=0\r\nPortName=" + portName + "\r\n").toUtf8());
    TMyIniFile ini(Folder + "/program.ini");
    TWaitForDataForm form(ini, Folder + "/Verolant.ini");
    const QString waiting = form.MessageLbl->text();
    QTimer watch;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (form.MessageLbl->text() != waiting) {
        if (message) *message = form.MessageLbl->text();
        form.CancelBtn->click();
      } else if (elapsed.elapsed() > 20000) {
        form.reject();
      }
    });
    watch.start(20);
    const int result = form.exec();
    data = form.ReadData;
    return result;
  }
  QString Folder;
};

TEST_F(WaitForData, EachLineEndsAWaitAndTheLineFeedAfterTheReturnIsNotTheNextValue) {
  if (QStandardPaths::findExecutable("socat").isEmpty())
    GTEST_SKIP() << "socat is missing: scripts/deps.sh installs it";
  PortTest::PtyPair pty(Folder);
  ASSERT_TRUE(pty.Ok());
  const int far = ::open(pty.B.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(far, 0);
  ASSERT_EQ(::write(far, "4711\r\n4712\r", 11), 11);
  QString data;
  EXPECT_EQ(Wait(pty.A, data), QDialog::Accepted);
  EXPECT_EQ(data, "4711");
  EXPECT_EQ(Wait(pty.A, data), QDialog::Accepted);
  EXPECT_EQ(data, "4712");

  // 5,000 bytes without an end: the error shows, the wait does not hang, Cancel ends it.
  const QByteArray endless(5000, '7');
  ASSERT_EQ(::write(far, endless.constData(), size_t(endless.size())), 5000);
  QString message;
  EXPECT_EQ(Wait(pty.A, data, &message), QDialog::Rejected);
  EXPECT_TRUE(message.contains("4096")) << message.toStdString();
  EXPECT_EQ(data, "");
  ::close(far);
}

TEST_F(WaitForData, APortThatCannotBeUsedIsShownAndCancelEndsTheWait) {
  struct Case {
    QString Port;
    const char* Says;
  };
  for (const Case& c : {Case{Folder + "/missing-device", "neither"}, Case{"/dev/ttyUSB97", "cannot be opened"},
                        Case{"port 3a", "neither"}}) {
    SCOPED_TRACE(c.Port.toStdString());
    QString data, message;
    EXPECT_EQ(Wait(c.Port, data, &message), QDialog::Rejected);
    EXPECT_TRUE(message.contains(c.Says)) << message.toStdString();
  }
}

}  // namespace
