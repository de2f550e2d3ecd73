#pragma once
// A program on a private X display (see virtual_display.h), driven as a person would drive
// it: a window manager (openbox) gives the windows title bars and focus, xdotool finds
// windows by title, presses keys and types, and ImageMagick's import takes a screenshot.
// Header-only: the test programs compile *_test.cpp files only.

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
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

// A window manager on the display, ended with the object.
class TWindowManagerOnDisplay {
 public:
  explicit TWindowManagerOnDisplay(const QString& display) : FDisplay(display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    FManager.setProcessEnvironment(env);
    // What it writes goes to a file, read only for a failure message: a pipe nobody reads
    // would fill and stop it in the middle of framing a window.
    FManager.setProcessChannelMode(QProcess::MergedChannels);
    FManager.setStandardOutputFile(FLogDir.filePath(QStringLiteral("openbox.log")), QIODevice::Append);
    FManager.start("openbox", {"--sm-disable"});
  }
  ~TWindowManagerOnDisplay() {
    FManager.terminate();
    if (!FManager.waitForFinished(5000)) FManager.kill(), FManager.waitForFinished(5000);
  }
  TWindowManagerOnDisplay(const TWindowManagerOnDisplay&) = delete;
  TWindowManagerOnDisplay& operator=(const TWindowManagerOnDisplay&) = delete;

  // True once the manager has announced itself on the root window; else Failure() says why.
  // Its start is a few hundred requests to the X server, each waiting for the answer: with
  // 28 displays and their managers starting at once on eight loaded cores that took up to
  // 13 s (0.4 s alone), so the bound is one only a hang reaches, and the check is made four
  // times a second, since every check is another client of the same busy server. A manager
  // that ended before announcing itself is started once more.
  bool WaitUntilRunning() {
    QDeadlineTimer deadline(60000);
    for (int start = 1;; ++start) {
      while (!deadline.hasExpired() && FManager.state() != QProcess::NotRunning) {
        if (Announced()) return true;
        // Waiting on the process, not sleeping: its end is noticed only while waiting on it
        // (there is no event loop here).
        FManager.waitForFinished(250);
      }
      if (FManager.state() != QProcess::NotRunning) {
        FFailure = QStringLiteral("openbox did not announce itself on the root window within 60 s");
        break;
      }
      FFailure =
          FManager.error() == QProcess::FailedToStart
              ? QStringLiteral("openbox could not be started: ") + FManager.errorString()
              : QStringLiteral("openbox ended with exit code %1 before it announced itself").arg(FManager.exitCode());
      if (start == 2 || deadline.hasExpired()) break;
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
  bool Announced() const {
    QProcess query;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FDisplay);
    query.setProcessEnvironment(env);
    query.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    if (!query.waitForFinished(10000)) {
      query.kill();
      query.waitForFinished(5000);
      return false;
    }
    return query.readAllStandardOutput().contains("window id");
  }

  QString FDisplay;
  QTemporaryDir FLogDir;
  QProcess FManager;
  QString FFailure;
};

// The tools that watch and drive the windows of a display.
class TDrivenProgram {
 public:
  // root: a folder of the test's own, for the screenshots.
  TDrivenProgram(const QString& display, const QString& root) : FDisplay(display), FRoot(root) {}

  QString Tool(const QString& program, const QStringList& arguments, int timeoutMs = 30000) const {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FDisplay);
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs)) {
      tool.kill();
      tool.waitForFinished(5000);
      return QString();
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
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
