#pragma once
// A program on a private X display (see virtual_display.h), driven as a person would drive
// it: a window manager (openbox) gives the windows title bars and focus, xdotool finds
// windows by title, presses keys and types, and ImageMagick's import takes a screenshot.
// Header-only: the test programs compile *_test.cpp files only.

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <optional>
#include <string>

#include "support/test_env.h"

namespace TestEnv {

// The program's environment for an installation under root, shown on the display through
// xcb in the C locale, as the driven tests start it.
inline QProcessEnvironment ProgramEnvironmentOnDisplay(const QString& root, const QString& display) {
  QProcessEnvironment env = ProgramEnvironment(root);
  env.insert("LC_ALL", "C.UTF-8");
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

// What a tool run on the display wrote to its standard output, trimmed; empty when it did not
// end within timeoutMs.
inline QString ToolOnDisplay(const QString& display, const QString& program, const QStringList& arguments,
                             int timeoutMs = 30000) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  tool.setProcessEnvironment(env);
  tool.start(program, arguments);
  if (!tool.waitForFinished(timeoutMs)) {
    tool.kill();
    tool.waitForFinished(5000);
    return QString();
  }
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The windows a window manager lists as managed on the root window (_NET_CLIENT_LIST), from
// what "xprop -root _NET_CLIENT_LIST" says.
inline QList<qulonglong> ManagedWindows(const QString& xpropSaid) {
  QList<qulonglong> windows;
  static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
  const qsizetype listed = xpropSaid.indexOf(u'#');
  if (listed < 0) return windows;
  for (auto it = id.globalMatch(xpropSaid.mid(listed)); it.hasNext();)
    windows << it.next().captured().mid(2).toULongLong(nullptr, 16);
  return windows;
}

// A window manager on the display, ended with the object.
class TWindowManagerOnDisplay {
 public:
  explicit TWindowManagerOnDisplay(const QString& display) : FDisplay(display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    FManager.setProcessEnvironment(env);
    FProbe.setProcessEnvironment(env);
    FProbe.setStandardOutputFile(QProcess::nullDevice());
    FProbe.setStandardErrorFile(QProcess::nullDevice());
    // What it writes goes to a file, read only for a failure message: a pipe nobody reads
    // would fill and stop it in the middle of framing a window.
    FManager.setProcessChannelMode(QProcess::MergedChannels);
    FManager.setStandardOutputFile(FLogDir.filePath(QStringLiteral("openbox.log")), QIODevice::Append);
    FManager.start("openbox", {"--sm-disable"});
  }
  ~TWindowManagerOnDisplay() {
    EndProbe();
    FManager.terminate();
    if (!FManager.waitForFinished(5000)) FManager.kill(), FManager.waitForFinished(5000);
  }
  TWindowManagerOnDisplay(const TWindowManagerOnDisplay&) = delete;
  TWindowManagerOnDisplay& operator=(const TWindowManagerOnDisplay&) = delete;

  // True once the manager takes windows on: it has announced itself on the root window and
  // listed a probe window mapped after that among the windows it manages (the probe then
  // ended); else Failure() says which step did not come. openbox announces itself before it
  // watches the root window for new windows, and a window mapped in between is never managed
  // (a dock that never reserves its height), so the announcement alone proves nothing; a
  // probe it has not taken on within a few seconds is ended and another one mapped. Its start
  // is a few hundred requests to the X server, each waiting for the answer: with 28 displays
  // and their managers starting at once on eight loaded cores that took up to 13 s (0.4 s
  // alone), so the bound is one only a hang reaches, and the checks are made four times a
  // second, since every check is another client of the same busy server. A manager that ended
  // before it took the probe on is started once more.
  bool WaitUntilRunning() {
    QDeadlineTimer deadline(60000);
    bool announced = false;
    for (int start = 1;; ++start) {
      while (!deadline.hasExpired() && FManager.state() != QProcess::NotRunning) {
        announced = announced || Announced();
        if (announced && ProbeManaged()) {
          EndProbe(deadline);
          return true;
        }
        // Waiting on the process, not sleeping: its end is noticed only while waiting on it
        // (there is no event loop here).
        FManager.waitForFinished(250);
      }
      EndProbe();
      if (FManager.state() != QProcess::NotRunning) {
        FFailure = announced ? QStringLiteral(
                                   "openbox announced itself on the root window but took none of %1 "
                                   "probe windows on within 60 s%2")
                                   .arg(FProbes)
                                   .arg(FProbeError)
                             : QStringLiteral("openbox did not announce itself on the root window within 60 s");
        break;
      }
      FFailure = FManager.error() == QProcess::FailedToStart
                     ? QStringLiteral("openbox could not be started: ") + FManager.errorString()
                     : QStringLiteral("openbox ended with exit code %1 before it took a probe window on (%2)")
                           .arg(FManager.exitCode())
                           .arg(announced ? QStringLiteral("it had announced itself")
                                          : QStringLiteral("it had not announced itself"));
      if (start == 2 || deadline.hasExpired()) break;
      announced = false;
      FManager.start("openbox", {"--sm-disable"});
    }
    QFile log(FLogDir.filePath(QStringLiteral("openbox.log")));
    if (log.open(QIODevice::ReadOnly))
      FFailure += QStringLiteral("; it wrote:\n") + QString::fromLocal8Bit(log.readAll());
    return false;
  }
  // Why WaitUntilRunning() returned false.
  std::string Failure() const { return FFailure.toStdString(); }

 private:
  QString Tool(const QString& program, const QStringList& arguments) const {
    return ToolOnDisplay(FDisplay, program, arguments, 10000);
  }
  bool Announced() const {
    return Tool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains(QStringLiteral("window id"));
  }
  // One look at the probe: mapped when there is none (or the last one waited too long), and
  // true once the manager lists it among its windows.
  bool ProbeManaged() {
    if (FProbe.state() == QProcess::NotRunning || FProbeAge.hasExpired()) {
      EndProbe();
      // xev maps a window of its own and keeps it up until it ends.
      FProbe.start(QStringLiteral("xev"),
                   {QStringLiteral("-name"), ProbeName(), QStringLiteral("-event"), QStringLiteral("structure")});
      if (!FProbe.waitForStarted(10000)) FProbeError = QStringLiteral(" (xev: ") + FProbe.errorString() + u')';
      FProbeAge.setRemainingTime(5000);
      FProbeId = 0;
      ++FProbes;
      return false;
    }
    if (FProbeId == 0)
      FProbeId =
          Tool(QStringLiteral("xdotool"), {"search", "--name", QLatin1Char('^') + ProbeName() + QLatin1Char('$')})
              .section(u'\n', 0, 0)
              .toULongLong();
    return FProbeId != 0 &&
           ManagedWindows(Tool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST"})).contains(FProbeId);
  }
  // Ends the probe; with a deadline, waits until the manager has let its window go as well.
  void EndProbe(const QDeadlineTimer& deadline = QDeadlineTimer(0)) {
    if (FProbe.state() != QProcess::NotRunning) {
      FProbe.kill();
      FProbe.waitForFinished(5000);
    }
    while (FProbeId != 0 && !deadline.hasExpired() &&
           ManagedWindows(Tool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST"})).contains(FProbeId))
      FManager.waitForFinished(100);
    FProbeId = 0;
  }
  static QString ProbeName() { return QStringLiteral("window-manager-probe"); }

  QString FDisplay;
  QTemporaryDir FLogDir;
  QProcess FManager;
  QProcess FProbe;
  QDeadlineTimer FProbeAge;
  qulonglong FProbeId = 0;
  int FProbes = 0;
  QString FProbeError;
  QString FFailure;
};

// The tools that watch and drive the windows of a display.
class TDrivenProgram {
 public:
  // root: a folder of the test's own, for the screenshots.
  TDrivenProgram(const QString& display, const QString& root) : FDisplay(display), FRoot(root) {}

  QString Tool(const QString& program, const QStringList& arguments, int timeoutMs = 30000) const {
    return ToolOnDisplay(FDisplay, program, arguments, timeoutMs);
  }

  // The first visible window that xdotool's search finds; empty when none came in time
  // (generous: a loaded machine starts the program slowly). A --name search is a regular
  // expression on the title.
  QString WaitForWindow(const QStringList& search, int timeoutMs = 60000) const {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      const QString found = Tool("xdotool", QStringList{"search", "--onlyvisible"} + search).section(u'\n', 0, 0);
      if (!found.isEmpty()) return found;
      QThread::msleep(250);
    }
    return QString();
  }

  // Every visible window xdotool's search finds now (a program's pop-up menu among them when
  // searched by its process).
  QStringList VisibleWindows(const QStringList& search) const {
    return Tool("xdotool", QStringList{"search", "--onlyvisible"} + search).split(u'\n', Qt::SkipEmptyParts);
  }

  // The window's own rectangle once the window manager has framed it and it stands still (the
  // same on two readings in a row, so a move or resize that follows the framing, such as a
  // maximised window's, is waited for too); nothing when that did not come in time.
  std::optional<QRect> SettledGeometry(const QString& window, int timeoutMs = 60000) const {
    QDeadlineTimer deadline(timeoutMs);
    std::optional<QRect> last;
    while (!deadline.hasExpired()) {
      const std::optional<QRect> now = FramedGeometry(window);
      if (now && now == last) return now;
      last = now;
      QThread::msleep(100);
    }
    return std::nullopt;
  }

  QString WindowTitle(const QString& window) const { return Tool("xdotool", {"getwindowname", window}); }

  // The window's own top-left corner on the screen as the X server has it, once a window
  // manager has framed the window (its parent is no longer the root) and it is viewable;
  // nothing before that. seen receives what xwininfo said, for a failure message. Asked of
  // the server because QWidget::frameGeometry() is no sign of a frame: Qt takes a widget's
  // frame margins afresh only on a move or resize, and a window framed where it already
  // stood gets neither.
  std::optional<QPoint> FramedCorner(const QString& window, QString* seen = nullptr) const {
    const std::optional<QRect> own = FramedGeometry(window, seen);
    return own ? std::optional<QPoint>(own->topLeft()) : std::nullopt;
  }

  // The window's own rectangle (inside the frame) on the screen, on the terms of FramedCorner.
  std::optional<QRect> FramedGeometry(const QString& window, QString* seen = nullptr) const {
    const QString info = Tool("xwininfo", {"-id", window, "-children", "-stats"});
    if (seen) *seen = info;
    const auto field = [&info](const QString& name) {
      const QRegularExpressionMatch match =
          QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(name) + QStringLiteral(":\\s*(.*)$"),
                             QRegularExpression::MultilineOption)
              .match(info);
      return match.hasMatch() ? match.captured(1).trimmed() : QString();
    };
    const QString parent = field(QStringLiteral("  Parent window id"));
    bool xOk = false, yOk = false, widthOk = false, heightOk = false;
    const int x = field(QStringLiteral("  Absolute upper-left X")).toInt(&xOk);
    const int y = field(QStringLiteral("  Absolute upper-left Y")).toInt(&yOk);
    const int width = field(QStringLiteral("  Width")).toInt(&widthOk);
    const int height = field(QStringLiteral("  Height")).toInt(&heightOk);
    const bool framed = !parent.isEmpty() && !parent.contains(QStringLiteral("(the root window)"));
    if (!framed || field(QStringLiteral("  Map State")) != QLatin1String("IsViewable") || !xOk || !yOk || !widthOk ||
        !heightOk)
      return std::nullopt;
    return QRect(x, y, width, height);
  }

  // The frame the window manager put round the window (_NET_FRAME_EXTENTS: left, right, top,
  // bottom); nothing before it has told it.
  std::optional<QMargins> FrameExtents(const QString& window) const {
    const QString said = Tool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(said);
    if (!match.hasMatch()) return std::nullopt;
    return QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                    match.captured(4).toInt());
  }

  bool WindowGone(const QString& title, int timeoutMs = 30000) const {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      if (Tool("xdotool", {"search", "--onlyvisible", "--name", title}).isEmpty()) return true;
      QThread::msleep(250);
    }
    return false;
  }

  // Keys to the window, focused first (without a window manager nothing else focuses it).
  void Keys(const QString& window, const QStringList& keys) const {
    Tool("xdotool", {"windowfocus", "--sync", window});
    Tool("xdotool", QStringList{"key", "--delay", "100"} + keys);
  }
  void Type(const QString& window, const QString& text) const {
    Tool("xdotool", {"windowfocus", "--sync", window});
    Tool("xdotool", {"type", "--delay", "50", text});
  }

  QImage Screenshot() const {
    const QString file = FRoot + "/shot.png";
    QFile::remove(file);
    Tool("import", {"-window", "root", file});
    return QImage(file);
  }

 private:
  QString FDisplay;
  QString FRoot;
};

}  // namespace TestEnv
