// The real program in operator mode: a panel file, a button pressed by the argument, the
// label's job at a file port or a loopback printer (drawn by a ZPL renderer we did not write
// and its barcode read by zxing-cpp), and the run ending with status 0 on a termination signal
// or on a close-all button. On a real X display the panel is seen on the screen.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QThread>
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <utility>

#include "app/my_ini_file.h"
#include "barcodes/support/zxing_decode.h"
#include "production/panels/desktop_shortcut.h"
#include "printers/zpl/zpl_renderer.h"
#include "support/command_line_job.h"
#include "support/loopback_printer.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"
#include "support/python.h"

namespace {

class OperatorMode : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-operator");
    ASSERT_TRUE(TestEnv::WriteInstallationKey(Root));
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
    // A Code 128 text is stored after its set letter.
    WriteAll(Root + "/label.xml",
             LabelXml().replace("<Kind>2</Kind><Text>stored</Text>", "<Kind>2</Kind><Text>CBOX-42</Text>"));
    QDir().mkpath(Root + "/panels");
    // Button2x3 prints the label without asking; Button1x1 closes all panels.
    WriteAll(Root + "/panels/operatorLine1.ini",
             ("[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=3\r\nDescription=Line 1\r\n"
              "[Button1x1]\r\nButtonType=2\r\nButtonAction=1\r\nVisible=1\r\nCaption=Close\r\n"
              "[Button2x3]\r\nCaption=Box label\r\nConfirmPrinting=0\r\nLabelName=" +
              Root + "/label.xml\r\n")
                 .toUtf8());
  }

  // Starts the program on the panel with the button pressed by itself, waits until the port
  // holds a printed format (or the program ends), then ends it with the signal (SIGTERM unless
  // told). Other arguments and folder may be given (a desktop shortcut's).
  TestEnv::TProgramRun PrintThenTerminate(const QString& port, const std::function<bool()>& printed,
                                          const QString& display = {}, const QStringList& arguments = {},
                                          const QString& folder = {}, int signal = SIGTERM) {
    QProcess program;
    program.setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, port, display));
    program.setWorkingDirectory(folder.isEmpty() ? Root : folder);
    program.start(QStringLiteral(VEROLANT_BINARY_PATH),
                  arguments.isEmpty() ? QStringList{Root + "/panels/operatorLine1;Button2x3"} : arguments);
    TestEnv::TProgramRun run;
    if (!program.waitForStarted(10000)) return run;
    QDeadlineTimer deadline(60000);
    while (program.state() == QProcess::Running && !deadline.hasExpired() && !printed()) program.waitForFinished(50);
    // The panel shows again after the print: the program keeps running until told to end.
    StillRunningAfterPrint = program.state() == QProcess::Running;
    if (StillRunningAfterPrint) QThread::msleep(300);
    StillRunningAfterPrint = StillRunningAfterPrint && program.state() == QProcess::Running;
    if (program.state() == QProcess::Running) ::kill(pid_t(program.processId()), signal);
    run.Finished = program.state() == QProcess::NotRunning || program.waitForFinished(20000);
    if (!run.Finished) program.kill(), program.waitForFinished(5000);
    run.ExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.Errors = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
  }

  void ExpectTheButtonsLabel(const QByteArray& job) {
    const auto formats = Formats(job);
    ASSERT_EQ(formats.size(), 1u) << job.constData();
    EXPECT_EQ(formats[0].Pq, "1");
    if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
    const auto texts = LastLabelBarcodes(job);
    std::string read;
    for (const std::string& text : texts) read += text + "|";
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("BOX-42")), texts.end()) << read << job.constData();
  }

  QString Root;
  bool StillRunningAfterPrint = false;
};

// A service manager's stop (SIGTERM, or SIGQUIT), a closing terminal (SIGHUP) and Ctrl+C end
// the operator's run the ordinary way, with status 0.
TEST_F(OperatorMode, AButtonPrintsItsLabelToAFileAndASignalEndsTheRunWithStatusZero) {
  const QString port = Root + "/job.prn";
  const std::pair<int, const char*> endingSignals[] = {
      {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}, {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}};
  for (const auto& [signal, name] : endingSignals) {
    SCOPED_TRACE(name);
    QFile::remove(port);
    const auto run = PrintThenTerminate(
        port, [&] { return ReadAll(port).contains("^XZ"); }, {}, {}, {}, signal);
    ASSERT_TRUE(run.Finished) << "the signal did not end operator mode";
    EXPECT_TRUE(StillRunningAfterPrint) << run.Errors.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  }
  ExpectTheButtonsLabel(ReadAll(port));
}

TEST_F(OperatorMode, AButtonPrintsToALoopbackPrinter) {
  TLoopbackPrinter printer;
  ASSERT_FALSE(printer.Port.isEmpty());
  printer.Receive(1);
  // The listener's thread ends once the job has come.
  std::future<QByteArray> received = std::async(std::launch::async, [&printer] { return printer.Take(); });
  const auto run = PrintThenTerminate(
      printer.Port, [&] { return received.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
  const QByteArray job = received.get();
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  ExpectTheButtonsLabel(job);
}

// The desktop shortcut of a panel: its Exec line, split as desktop entries are (Python's shlex
// after the entry's own escapes), with ";Button1x1" added to its argument, run in its Path,
// starts operator mode on the panel beside the program INI and the button prints its label.
TEST_F(OperatorMode, ADesktopShortcutStartsOperatorModeOnItsPanel) {
  WriteAll(Root + "/program/operatorPacking.ini",
           ("[Panel]\r\nVersion=2\r\nColumns=1\r\nLines=1\r\n[Button1x1]\r\nCaption=Box label\r\n"
            "ConfirmPrinting=0\r\nLabelName=" +
            Root + "/label.xml\r\n")
               .toUtf8());
  const TDesktopShortcutResult shortcut =
      WriteDesktopShortcut(Root + "/desktop", QStringLiteral(VEROLANT_BINARY_PATH), "Packing", "Packing");
  ASSERT_EQ(shortcut.Error, "");
  const char* script = R"(
import configparser, json, shlex, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
e = c['Desktop Entry']
def unescape(v):
    return v.replace('\\s', ' ').replace('\\n', '\n').replace('\\t', '\t').replace('\\r', '\r').replace('\\\\', '\\')
args = [a.replace('%%', '%') for a in shlex.split(unescape(e['Exec']))]
print(json.dumps({'exec': args, 'path': unescape(e['Path'])}))
)";
  QProcess python;
  python.start(TestEnv::Python(), {"-c", script, shortcut.FileName});
  ASSERT_TRUE(python.waitForFinished(TestEnv::HangGuardMs));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QJsonObject entry = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  QStringList exec;
  for (const QJsonValue& argument : entry["exec"].toArray()) exec << argument.toString();
  ASSERT_EQ(exec.size(), 2) << ReadAll(shortcut.FileName).constData();
  EXPECT_EQ(QFileInfo(exec[0]).canonicalFilePath(), QFileInfo(VEROLANT_BINARY_PATH).canonicalFilePath());
  EXPECT_EQ(exec[1], "operatorPacking");
  const QString port = Root + "/job.prn";
  const auto run = PrintThenTerminate(
      port, [&] { return ReadAll(port).contains("^XZ"); }, {}, {exec[1] + ";Button1x1"}, entry["path"].toString());
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  ExpectTheButtonsLabel(ReadAll(port));
}

// A panel's name may hold a point: the argument "operatorLine.2" opens operatorLine.2.ini and
// presses its button.
TEST_F(OperatorMode, APanelNamedWithAPointPrintsItsButton) {
  QFile::rename(Root + "/panels/operatorLine1.ini", Root + "/panels/operatorLine.2.ini");
  const QString port = Root + "/job.prn";
  const auto run = PrintThenTerminate(port, [&] { return ReadAll(port).contains("^XZ"); }, {},
                                      {Root + "/panels/operatorLine.2;Button2x3"});
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  ExpectTheButtonsLabel(ReadAll(port));
  EXPECT_FALSE(QFile::exists(Root + "/panels/operatorLine.ini"));  // no panel of a shorter name is made
}

TEST_F(OperatorMode, AnAutostartedCloseAllButtonEndsTheRunByItselfWithoutAJob) {
  const QString port = Root + "/job.prn";
  const auto run = TestEnv::RunProgram({Root + "/panels/operatorLine1;Button1x1"},
                                       TestEnv::CommandLineEnvironment(Root, port), Root, 60000);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_FALSE(QFile::exists(port));
}

// Operator mode brings a version-1 panel to the grid whole: a line "[abc=d" is the key "[abc"
// and moves with its button, so the buttons show (the autostarted close-all button ends the
// run), nothing is told and the file keeps every key. A key the file could not give back (a
// lone surrogate of a UTF-16 panel, which UTF-8 writes as another character) stops the upgrade
// before anything moves: the operator is told, the file stays as it was and the grid's own
// buttons still work.
TEST_F(OperatorMode, AVersionOnePanelIsBroughtToTheGridWholeOrNotAtAll) {
  const QString panel = Root + "/panels/operatorOld.ini";
  const QString port = Root + "/job.prn";
  WriteAll(panel,
           "[Panel]\r\nVersion=1\r\nColumns=2\r\nLines=2\r\n"
           "[Button1]\r\nCaption=Close\r\n[abc=d\r\nButtonType=2\r\nButtonAction=1\r\nVisible=1\r\n"
           "[Button4]\r\nCaption=Box\r\nLabelName=box.xml\r\n");
  auto run = TestEnv::RunProgram({Root + "/panels/operatorOld;Button1x1"}, TestEnv::CommandLineEnvironment(Root, port),
                                 Root, 60000);
  ASSERT_TRUE(run.Finished) << "the upgraded panel's close-all button was not pressed";
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  for (const char* box : {"Warning:", "Error:"}) EXPECT_FALSE(run.Errors.contains(box)) << run.Errors.toStdString();
  {
    const TMyIniFile upgraded(panel);
    EXPECT_EQ(upgraded.ReadSections(), (QStringList{"Panel", "Button1x1", "Button2x2"}));
    EXPECT_EQ(upgraded.ReadInteger("Panel", "Version", 0), 2);
    EXPECT_EQ(upgraded.ReadSectionValues("Button1x1"),
              (QStringList{"Caption=Close", "[abc=d", "ButtonType=2", "ButtonAction=1", "Visible=1"}));
    EXPECT_EQ(upgraded.ReadSectionValues("Button2x2"), (QStringList{"Caption=Box", "LabelName=box.xml"}));
  }

  const QByteArray utf16 = QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)
                                                        .encode(
                                                            "[Panel]\r\nVersion=1\r\n[Button1x1]\r\nCaption=Close\r\n"
                                                            "ButtonType=2\r\nButtonAction=1\r\nVisible=1\r\n"
                                                            "[Button3]\r\nCaption=Box\r\nKey" +
                                                            QString(QChar(0xD800)) + "=1\r\n");
  WriteAll(panel, utf16);
  run = TestEnv::RunProgram({Root + "/panels/operatorOld;Button1x1"}, TestEnv::CommandLineEnvironment(Root, port), Root,
                            60000);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("Warning: The key \"Key")) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("cannot be stored in a settings file")) << run.Errors.toStdString();
  EXPECT_EQ(ReadAll(panel), utf16);
  EXPECT_FALSE(QFile::exists(port));
}

TEST_F(OperatorMode, ThePanelIsSeenOnARealDisplay) {
  for (const char* tool : {"Xvfb", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb and imagemagick";
  TVirtualDisplay display(QStringLiteral("1024x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  // No autostart: the panel waits for its operator while the screen is taken.
  QProcess program;
  program.setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Root + "/job.prn", display.Display));
  program.setWorkingDirectory(Root);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/panels/operatorLine1"});
  ASSERT_TRUE(program.waitForStarted(10000));
  // The panel fills the 1024 x 768 screen (light, where the empty screen is black) in a grid of
  // 2 x 3: the caption "Close" stands in the top-left button and "Box label" in the bottom-right
  // one, dark on light.
  const QRect closeButton(10, 42, 500, 236), boxButton(514, 524, 500, 236);
  QImage shot;
  int darkInClose = 0, darkInBox = 0, light = 0;
  QDeadlineTimer deadline(45000);
  const auto seen = [&] { return darkInClose > 50 && darkInBox > 50 && light > 1024 * 768 / 2; };
  while (!deadline.hasExpired() && program.state() == QProcess::Running && !seen()) {
    QThread::msleep(500);
    QProcess import;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display.Display);
    import.setProcessEnvironment(env);
    import.start("import", {"-window", "root", Root + "/screen.png"});
    if (!import.waitForFinished(20000) || import.exitCode() != 0) continue;
    shot = QImage(Root + "/screen.png");
    darkInClose = darkInBox = light = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const int grey = qGray(shot.pixel(x, y));
        light += grey > 192;
        if (grey >= 64) continue;
        darkInClose += closeButton.contains(x, y);
        darkInBox += boxButton.contains(x, y);
      }
  }
  const bool running = program.state() == QProcess::Running;
  program.terminate();
  if (!program.waitForFinished(20000)) program.kill(), program.waitForFinished(5000);
  ASSERT_FALSE(shot.isNull()) << "no screenshot";
  EXPECT_TRUE(running) << program.readAllStandardError().toStdString();
  EXPECT_GT(darkInClose, 50);
  EXPECT_GT(darkInBox, 50);
  EXPECT_GT(light, 1024 * 768 / 2);
  EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
