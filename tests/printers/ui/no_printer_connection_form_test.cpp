// The retry window of a stalled port write: a printer that stops reading brings it up, Cancel
// gives up with "no connection" and a closed port, and a port that clears lets the write go on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "printers/ports/port_test_helpers.h"
#include "printers/ports/printer_port.h"
#include "printers/ui/no_printer_connection_form.h"
#include "support/test_env.h"

namespace {

class NoPrinterConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Ini = std::make_unique<TMyIniFile>(Folder + "/port.ini");
    Ini->SetAutoSave(false);
    Ini->WriteInteger("PortSettings", "PortBufSize", 4096);
    Ini->WriteInteger("PortSettings", "WriteTotalTimeoutMultiplier", 0);
    Ini->WriteInteger("PortSettings", "WriteTotalTimeoutConstant", 200);
    Old = SetNoPrinterConnectionHandler({});
    InstallNoPrinterConnectionWindow();
  }
  void TearDown() override { SetNoPrinterConnectionHandler(Old); }

  // Answers the retry window with Cancel as soon as it shows; counts its shows.
  void CancelTheWindowWhenItShows() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
      auto* form = qobject_cast<TNoPrinterConnectionForm*>(QApplication::activeModalWidget());
      if (!form) return;
      ++Shows;
      Text = form->TextLbl->text();
      form->CancelBtn->click();
      timer->deleteLater();
    });
    timer->start(20);
  }

  QString Folder;
  std::unique_ptr<TMyIniFile> Ini;
  TNoPrinterConnectionHandler Old;
  int Shows = 0;
  QString Text;
};

TEST_F(NoPrinterConnection, AStalledWriteShowsItAndCancelGivesUpWithThePortClosed) {
  PortTest::PtyPair pty(Folder);  // the far end is held and never read: writes stall
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  TPrinterPort port;
  port.QueueExists = [](const QString&) { return TQueueVerdict::Unknown; };
  port.IniFile = Ini.get();
  port.SerialDefaultFlags = 1;
  port.SetPortName(pty.A);
  port.OpenPort();
  CancelTheWindowWhenItShows();
  const QByteArray job = PortTest::Payload(4 * 1024 * 1024);
  try {
    port.SendBuffer(job.constData(), job.size());
    FAIL() << "a printer that reads nothing took the whole job";
  } catch (const EPortWriteError& e) {
    EXPECT_EQ(e.Message(), GetLangText("strNoPrinterConnection") + " (" + pty.A + ")");
    EXPECT_LT(e.Written(), job.size());
  }
  EXPECT_GE(Shows, 1);
  EXPECT_EQ(Text, QStringLiteral("No connection to the printer. Connecting again..."));
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(NoPrinterConnection, APortThatIsNoTerminalIsNeverClearSoOnlyCancelEndsTheWindow) {
  TCommDevice file;
  ASSERT_TRUE(file.Open(Folder + "/plain", TCommDevice::CreateAlways));
  TNoPrinterConnectionForm form(file);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("No connection"));
  QTimer::singleShot(400, &form, [&form] { form.CancelBtn->click(); });
  EXPECT_EQ(form.Wait(), mrCancel);
}

}  // namespace
