// The barcode dialog in the real program on a private X display (Xvfb), driven by keys from
// xdotool: Ctrl+A and Return open it, a new value and Return change the code on the screen
// (read back by zxing-cpp) and Ctrl+S stores it; a wrong EAN-13 check digit keeps the dialog
// open, and Escape leaves the file as it was. Skipped without Xvfb, xdotool or import.
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

#include "barcodes/support/zxing_decode_picture.h"
#include "support/private_installation.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"
#include "support/python.h"

namespace {

QString OneBarcodeLabel(const QString& kind, const QString& text) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<Verolant version=\"1.0\" type=\"VerolantLabel\">\n"
             "  <Version>1.35</Version><DPI>0</DPI><WidthMM>450</WidthMM><HeightMM>220</HeightMM><Zoom>2</Zoom>\n"
             "  <Columns>1</Columns>\n  <Components>\n    <Count>1</Count>\n    <Component>\n"
             "      <Type>5</Type><ID>0</ID><LeftMM>30</LeftMM><TopMM>40</TopMM><WidthMM>380</WidthMM>"
             "<HeightMM>90</HeightMM>\n"
             "      <ObjectName>Code</ObjectName><Kind>%1</Kind><Text>%2</Text><ThinBar>2</ThinBar>"
             "<HumanReadable>1</HumanReadable>\n"
             "    </Component>\n  </Components>\n</Verolant>\n")
      .arg(kind, text);
}

// The program on the display with one label, and the tools that watch and drive it.
class TProgramOnDisplay {
 public:
  TProgramOnDisplay(const QString& name, const QString& label) : FDisplay(QStringLiteral("1280x1024x24")) {
    if (FDisplay.Display.isEmpty()) return;
    Root = TestEnv::FreshInstallation(name);
    LabelFile = Root + "/label.xml";
    WriteAll(LabelFile, label.toUtf8());
    QProcessEnvironment env = TestEnv::ProgramEnvironment(Root);
    env.insert("VEROLANT_NONINTERACTIVE", "1");  // message boxes go to the error stream
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("DISPLAY", FDisplay.Display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    WriteAll(Root + "/common/Molvera/Verolant/Verolant.ini", "[MainWindowSettings]\r\nMaximized=1\r\n");
    Program.setProcessEnvironment(env);
    Program.setProcessChannelMode(QProcess::MergedChannels);  // boxes are written to the error stream
    Program.start(QStringLiteral(VEROLANT_BINARY_PATH), {LabelFile});
    Program.waitForStarted(10000);
  }
  ~TProgramOnDisplay() {
    Program.terminate();
    if (!Program.waitForFinished(10000)) Program.kill(), Program.waitForFinished(5000);
  }

  bool Started() const { return !FDisplay.Display.isEmpty() && Program.state() == QProcess::Running; }

  // xdotool's output, empty when it failed.
  QString Xdo(const QStringList& arguments) {
    QProcess xdo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FDisplay.Display);
    xdo.setProcessEnvironment(env);
    xdo.start("xdotool", arguments);
    if (!xdo.waitForFinished(20000)) xdo.kill(), xdo.waitForFinished(5000);
    return QString::fromLocal8Bit(xdo.readAllStandardOutput()).trimmed();
  }

  // True once a visible window has exactly that title.
  bool WindowShown(const QString& title) {
    return !Xdo({"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty();
  }

  // Waits (generously: the machine may be loaded) until done() holds.
  bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && Program.state() == QProcess::Running) {
      if (done()) return true;
      if (Program.waitForReadyRead(300)) Output += Program.readAll();
    }
    return done();
  }

  // Focuses the window of that title (the program's main window for none) and sends the keys.
  void Keys(const QString& title, const QStringList& keys) {
    const QStringList search = title.isEmpty() ? QStringList{"search", "--onlyvisible", "--class", "verolant"}
                                               : QStringList{"search", "--onlyvisible", "--name", "^" + title + "$"};
    const QString id = Xdo(search).section(u'\n', 0, 0);
    if (!id.isEmpty()) Xdo({"windowfocus", id});
    Xdo(QStringList{"key", "--clearmodifiers", "--delay", "60"} + keys);
  }
  void Type(const QString& text) { Xdo({"type", "--delay", "60", text}); }

  QImage Screenshot() {
    QProcess import;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FDisplay.Display);
    import.setProcessEnvironment(env);
    const QString file = Root + "/screen.png";
    import.start("import", {"-window", "root", file});
    if (!import.waitForFinished(20000) || import.exitCode() != 0) return QImage();
    return QImage(file);
  }

  // The texts of the symbols of that kind the screen shows.
  QStringList ReadFromScreen(ZXing::BarcodeFormat format) {
    const QImage screen = Screenshot();
    if (screen.isNull()) return {};
    QStringList texts;
    for (const TZxDecoded& found : ZxDecodePicture(screen, format, false))
      if (found.Error.empty()) texts.append(QString::fromStdString(found.Text));
    return texts;
  }

  QProcess Program;
  QByteArray Output;  // what the program wrote so far
  QString Root;
  QString LabelFile;

 private:
  TVirtualDisplay FDisplay;
};

bool ToolsMissing(std::string& which) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
      which = tool;
      return true;
    }
  return false;
}

// Not blank: the window's frame and the surface give dark and light pixels alike.
bool NotBlank(const QImage& shot) {
  int dark = 0, light = 0;
  for (int y = 0; y < shot.height(); y += 4)
    for (int x = 0; x < shot.width(); x += 4) {
      const int grey = qGray(shot.pixel(x, y));
      dark += grey < 64;
      light += grey > 192;
    }
  return dark > 200 && light > 2000;
}

}  // namespace

TEST(BarcodeDialogWindow, ANewValueTypedInTheDialogShowsOnTheLabelAndIsSaved) {
  std::string missing;
  if (ToolsMissing(missing))
    GTEST_SKIP() << missing << " is missing: scripts/deps.sh installs xvfb, xdotool, imagemagick";
  TProgramOnDisplay run("barcode_dialog_window", OneBarcodeLabel("2", "BCODE-1"));
  ASSERT_TRUE(run.Started()) << "Xvfb or the program did not start";
  ASSERT_TRUE(run.WaitFor([&] { return run.ReadFromScreen(ZXing::BarcodeFormat::Code128).contains("CODE-1"); }))
      << "the label did not show; output:\n"
      << run.Output.toStdString();

  const QString title = "Bar code";
  ASSERT_TRUE(run.WaitFor([&] {
    run.Keys(QString(), {"ctrl+a", "Return"});
    return run.WaitFor([&] { return run.WindowShown(title); }, 5000);
  })) << "the barcode dialog did not open";
  EXPECT_TRUE(NotBlank(run.Screenshot()));

  // The value edit has the focus: a new value, and Return confirms.
  run.Keys(title, {"ctrl+a"});
  run.Type("NEW-77");
  run.Keys(title, {"Return"});
  ASSERT_TRUE(run.WaitFor([&] { return !run.WindowShown(title); })) << "the dialog stayed open";
  EXPECT_TRUE(run.WaitFor([&] { return run.ReadFromScreen(ZXing::BarcodeFormat::Code128).contains("NEW-77"); }))
      << "the new value did not show on the label";

  run.Keys(QString(), {"ctrl+s"});
  EXPECT_TRUE(run.WaitFor([&] { return QString::fromUtf8(ReadAll(run.LabelFile)).contains("NEW-77"); }))
      << "Ctrl+S did not store the value";
}

TEST(BarcodeDialogWindow, AWrongEAN13CheckDigitKeepsTheDialogAndEscapeChangesNothing) {
  std::string missing;
  if (ToolsMissing(missing))
    GTEST_SKIP() << missing << " is missing: scripts/deps.sh installs xvfb, xdotool, imagemagick";
  TProgramOnDisplay run("barcode_dialog_window_ean", OneBarcodeLabel("3", "400638133393"));
  ASSERT_TRUE(run.Started()) << "Xvfb or the program did not start";
  const QByteArray before = ReadAll(run.LabelFile);
  ASSERT_TRUE(run.WaitFor([&] { return run.ReadFromScreen(ZXing::BarcodeFormat::EAN13).contains("4006381333931"); }))
      << "the label did not show; output:\n"
      << run.Output.toStdString();

  const QString title = "Bar code";
  ASSERT_TRUE(run.WaitFor([&] {
    run.Keys(QString(), {"ctrl+a", "Return"});
    return run.WaitFor([&] { return run.WindowShown(title); }, 5000);
  })) << "the barcode dialog did not open";
  run.Keys(title, {"ctrl+a"});
  run.Type("4006381333932");
  run.Keys(title, {"Return"});
  // The refusal names the right digit (boxes go to the error stream here) and the dialog stays.
  EXPECT_TRUE(run.WaitFor([&] { return run.Output.contains("the right one is 1"); })) << run.Output.toStdString();
  EXPECT_TRUE(run.WindowShown(title));

  run.Keys(title, {"Escape"});
  ASSERT_TRUE(run.WaitFor([&] { return !run.WindowShown(title); })) << "Escape did not close the dialog";
  EXPECT_TRUE(run.WaitFor([&] { return run.ReadFromScreen(ZXing::BarcodeFormat::EAN13).contains("4006381333931"); }));
  EXPECT_EQ(ReadAll(run.LabelFile), before);
}

// The fields of the label's first component as Python's XML parser reads them, "|"-joined.
static QString BarcodeWindowSavedByPython(const QString& file) {
  QProcess python;
  python.start(TestEnv::Python(), {"-c",
                                   "import sys,xml.etree.ElementTree as E\n"
                                   "c=next(E.parse(sys.argv[1]).getroot().iter('Component'))\n"
                                   "print(c.findtext('ObjectName')+'|'+c.findtext('Text'))\n",
                                   file});
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0)
    return QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(BarcodeDialogWindow, CtrlZAfterAnEditGivesTheBarcodeItsValueBackInPlace) {
  std::string missing;
  if (ToolsMissing(missing))
    GTEST_SKIP() << missing << " is missing: scripts/deps.sh installs xvfb, xdotool, imagemagick";
  TProgramOnDisplay run("barcode_dialog_window_undo", OneBarcodeLabel("2", "BCODE-1"));
  ASSERT_TRUE(run.Started()) << "Xvfb or the program did not start";
  ASSERT_TRUE(run.WaitFor([&] { return run.ReadFromScreen(ZXing::BarcodeFormat::Code128).contains("CODE-1"); }))
      << "the label did not show; output:\n"
      << run.Output.toStdString();

  const QString title = "Bar code";
  ASSERT_TRUE(run.WaitFor([&] {
    run.Keys(QString(), {"ctrl+a", "Return"});
    return run.WaitFor([&] { return run.WindowShown(title); }, 5000);
  })) << "the barcode dialog did not open";
  run.Keys(title, {"ctrl+a"});
  run.Type("NEW-77");
  run.Keys(title, {"Return"});
  ASSERT_TRUE(run.WaitFor([&] { return !run.WindowShown(title); })) << "the dialog stayed open";
  ASSERT_TRUE(run.WaitFor([&] { return run.ReadFromScreen(ZXing::BarcodeFormat::Code128).contains("NEW-77"); }));

  run.Keys(QString(), {"ctrl+z"});
  EXPECT_TRUE(run.WaitFor([&] { return run.ReadFromScreen(ZXing::BarcodeFormat::Code128).contains("CODE-1"); }))
      << "Ctrl+Z did not give the old value back";
  run.Keys(QString(), {"ctrl+s"});
  EXPECT_TRUE(run.WaitFor([&] { return BarcodeWindowSavedByPython(run.LabelFile) == "Code|BCODE-1"; }, 30000))
      << BarcodeWindowSavedByPython(run.LabelFile).toStdString();
}
