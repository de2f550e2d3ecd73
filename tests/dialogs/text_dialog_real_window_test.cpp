// The text dialog in the real program on a real X display (Xvfb), driven as a user drives it:
// xdotool sends the keys through the X server. Ctrl+A and Return open the property dialog of
// the label's only text; what is typed there and confirmed with Return is saved by Ctrl+S;
// Escape leaves the saved file as it was. Each wait polls with a generous deadline, so a
// loaded machine only makes the test slower. Without Xvfb, xdotool or ImageMagick's import
// the test is skipped (scripts/deps.sh installs them).
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "support/private_installation.h"
#include "support/round_trip.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"

namespace {

constexpr int kWaitMs = 60000;  // a window or a file on a loaded machine
const QStringList kTextDialog{"--name", "^Text$"};

// Polls until the condition holds; false at the deadline.
template <typename Condition>
bool WaitUntil(Condition condition) {
  QDeadlineTimer deadline(kWaitMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(200);
  }
  return true;
}

// A label of 50 x 30 mm holding one printer-font text.
QByteArray OneTextLabel() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
         "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Zoom>2</Zoom>"
         "<Columns>1</Columns><Components><Count>1</Count>"
         "<Component><Type>3</Type><ID>0</ID><LeftMM>40</LeftMM><TopMM>40</TopMM><WidthMM>300</WidthMM>"
         "<HeightMM>40</HeightMM><ObjectName>Title</ObjectName><Text>Before</Text><Font>2</Font></Component>"
         "</Components></Verolant>";
}

// The program and the X display it runs on, with what xdotool and import need to reach it.
class TUserAtTheScreen {
 public:
  TUserAtTheScreen(const QString& root, const QString& display) : FDisplay(display) {
    FEnv = TestEnv::ProgramEnvironment(root);
    FEnv.insert("VEROLANT_NONINTERACTIVE", "1");  // a box would go to the error stream, never wait
    FEnv.insert("LC_ALL", "C.UTF-8");
    FEnv.insert("QT_QPA_PLATFORM", "xcb");
    FEnv.insert("DISPLAY", display);
  }
  ~TUserAtTheScreen() { Stop(); }

  // A first start that shows its window and ends: it makes the installation's key and INI.
  bool FirstStart() {
    QProcess program;
    QProcessEnvironment env = FEnv;
    env.insert("VEROLANT_QUIT_WHEN_SHOWN", "1");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VEROLANT_BINARY_PATH), {});
    const bool ended = program.waitForFinished(kWaitMs);
    if (!ended) program.kill(), program.waitForFinished(5000);
    return ended && program.exitStatus() == QProcess::NormalExit;
  }

  // Starts the program on the label and waits for its main window; false when none showed.
  bool Start(const QString& label) {
    FProgram.setProcessEnvironment(FEnv);
    FProgram.start(QStringLiteral(VEROLANT_BINARY_PATH), {label});
    if (!FProgram.waitForStarted(10000)) return false;
    MainWindow = WaitForWindow({"--pid", QString::number(FProgram.processId())});
    return !MainWindow.isEmpty() && Focus(MainWindow);
  }

  // Without a window manager the keyboard goes to the window given the focus, and nowhere
  // once that window closes.
  bool Focus(const QString& window) { return Tool("xdotool", {"windowfocus", "--sync", window}); }

  void Stop() {
    if (FProgram.state() == QProcess::NotRunning) return;
    FProgram.terminate();
    if (!FProgram.waitForFinished(10000)) FProgram.kill(), FProgram.waitForFinished(5000);
  }

  // Asks the process, so a wait ends as soon as the program has, with what it said to tell why.
  bool Running() {
    FProgram.waitForFinished(0);
    return FProgram.state() == QProcess::Running;
  }
  QString Errors() { return QString::fromLocal8Bit(FProgram.readAllStandardError()); }

  bool Keys(const QString& keys) { return Tool("xdotool", {"key", "--clearmodifiers", keys}); }
  bool Type(const QString& text) { return Tool("xdotool", {"type", "--delay", "30", text}); }

  // Starts the program on the label and opens the text dialog with Ctrl+A (select all) and
  // Return (properties); the dialog's window, which has the focus, or empty when none opened.
  // Keys that reach a loaded program before it has taken the focus it was given go nowhere,
  // so when no dialog came for a while they are pressed again.
  QString OpenTextDialog(const QString& label) {
    if (!Start(label)) return QString();
    for (int attempt = 1; attempt <= 3; ++attempt) {
      if (!Keys("ctrl+a") || !Keys("Return")) return QString();
      const QString dialog = WaitForWindow(kTextDialog, attempt < 3 ? kWaitMs / 4 : kWaitMs);
      if (!dialog.isEmpty()) return Focus(dialog) ? dialog : QString();
      if (!Running() || !Focus(MainWindow)) return QString();
    }
    return QString();
  }

  // Types text over the dialog's text, closes the dialog with key and saves with Ctrl+S;
  // false when the dialog did not close.
  bool TypeCloseAndSave(const QString& text, const QString& key) {
    return Keys("ctrl+a") && Type(text) && Keys(key) && WaitForNoWindow(kTextDialog) && Focus(MainWindow) &&
           Keys("ctrl+s");
  }

  // The first visible window that xdotool search finds with these arguments, polled until
  // the deadline; empty when none showed.
  QString WaitForWindow(const QStringList& search, int timeoutMs = kWaitMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && Running()) {
      const QStringList found = Search(search);
      if (!found.isEmpty()) return found.first();
      QThread::msleep(200);
    }
    return QString();
  }

  // Waits until no visible window matches; false at the deadline.
  bool WaitForNoWindow(const QStringList& search) {
    QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired() && Running()) {
      if (Search(search).isEmpty()) return true;
      QThread::msleep(200);
    }
    return false;
  }

  QImage Screenshot(const QString& window, const QString& file) {
    return Tool("import", {"-window", window, file}) ? QImage(file) : QImage();
  }

  QString MainWindow;

 private:
  QStringList Search(const QStringList& search) {
    QString out;
    Tool("xdotool", QStringList{"search", "--onlyvisible"} + search, &out);
    return out.split(u'\n', Qt::SkipEmptyParts);
  }

  bool Tool(const QString& name, const QStringList& arguments, QString* out = nullptr) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FDisplay);
    tool.setProcessEnvironment(env);
    tool.start(name, arguments);
    const bool finished = tool.waitForFinished(30000);
    if (!finished) tool.kill(), tool.waitForFinished(5000);
    if (out) *out = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
  }

  QString FDisplay;
  QProcessEnvironment FEnv;
  QProcess FProgram;
};

// Many dark and many light pixels: the dialog's frame, labels and edits were drawn.
bool NotBlank(const QImage& shot) {
  int dark = 0;
  int light = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const int grey = qGray(shot.pixel(x, y));
      dark += grey < 96;
      light += grey > 160;
    }
  return dark > 200 && light > 2000;
}

TEST(TextDialogRealWindow, TheKeyboardEditsTheTextAndSavesItAndEscapeChangesNothing) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, xdotool and imagemagick";
  TVirtualDisplay display(QStringLiteral("1280x1024x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";

  const QString root = TestEnv::FreshInstallation("text_dialog_real_window");
  const QString label = root + "/one_text.xml";
  WriteAll(label, OneTextLabel());
  {
    TUserAtTheScreen user(root, display.Display);
    ASSERT_TRUE(user.FirstStart()) << "the first start did not end by itself";
  }
  ASSERT_TRUE(QFileInfo::exists(root + "/common/Molvera/Verolant/Verolant.ini"));

  {
    SCOPED_TRACE("typed and confirmed");
    TUserAtTheScreen user(root, display.Display);
    const QString dialog = user.OpenTextDialog(label);
    ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+A and Return opened no text dialog\n" << user.Errors().toStdString();
    // Mapped is not yet painted: the dialog is looked at until its frame, labels and edits show.
    QImage shot;
    WaitUntil([&] {
      shot = user.Screenshot(dialog, root + "/dialog.png");
      return !shot.isNull() && NotBlank(shot);
    });
    ASSERT_FALSE(shot.isNull()) << "no screenshot of the dialog";
    EXPECT_TRUE(NotBlank(shot)) << "the dialog was never drawn";
    ASSERT_TRUE(user.TypeCloseAndSave("Typed 42", "Return")) << "Return did not close the dialog";
    WaitUntil([&] {
      const QByteArray bytes = ReadAll(label);
      return bytes.contains("Typed 42") && bytes.contains("</Verolant>");
    });
    EXPECT_EQ(SavedByPython(label, "Title", {"Text"}), "Typed 42") << user.Errors().toStdString();
  }

  {
    SCOPED_TRACE("typed and escaped");
    const QByteArray saved = ReadAll(label);
    const QDateTime savedAt = QFileInfo(label).lastModified();
    TUserAtTheScreen user(root, display.Display);
    ASSERT_FALSE(user.OpenTextDialog(label).isEmpty()) << "no text dialog\n" << user.Errors().toStdString();
    ASSERT_TRUE(user.TypeCloseAndSave("Escaped", "Escape")) << "Escape did not close the dialog";
    // Saved again, the label writes what it read.
    WaitUntil([&] { return QFileInfo(label).lastModified() != savedAt && ReadAll(label) == saved; });
    EXPECT_NE(QFileInfo(label).lastModified(), savedAt) << "Ctrl+S did not save";
    EXPECT_EQ(ReadAll(label), saved);
  }
}

}  // namespace
