#include "app/ui/termination_signals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
int signalPipe[2] = {-1, -1};
bool notifierMade = false;
volatile std::sig_atomic_t terminationRequested = 0;
volatile std::sig_atomic_t terminationSignal = 0;

void OnSignal(int signal) {
  const int savedErrno = errno;  // the code the signal interrupted may be about to read it
  MarkTerminationRequested(signal);
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(signalPipe[0], &byte, 1);
  errno = savedErrno;
}
}  // namespace

bool TerminationRequested() { return terminationRequested != 0; }

int TerminationSignal() { return terminationSignal; }

void MarkTerminationRequested(int signal) {
  if (terminationSignal == 0) terminationSignal = signal;
  terminationRequested = 1;
}

void EndAllEventLoops() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    while (QWidget* popup = QApplication::activePopupWidget()) {
      if (!popup->close()) break;
    }
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
      // Rejecting ends the dialog's own event loop the way Escape would.
      if (auto* dialog = qobject_cast<QDialog*>(window.data()); dialog && dialog->isVisible()) dialog->reject();
    }
  }
  // QCoreApplication::quit() does nothing before the main event loop runs (a box shown while
  // the program starts has only its own loop), so the loops are ended through the thread: this
  // quits every loop running on it, and one started later returns at once until
  // QCoreApplication::exec() begins anew.
  if (QCoreApplication* app = QCoreApplication::instance()) app->thread()->exit(0);
}

void CatchTerminationSignals() {
  if (signalPipe[0] != -1) return;
  // Non-blocking: a handler must never wait on a pipe nobody reads yet (before the
  // application object exists, or while signals keep coming).
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (const int signal : kTerminationSignals) sigaddset(&stopSignals, signal);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  action.sa_mask = stopSignals;
  action.sa_flags = SA_RESTART;
  for (const int signal : kTerminationSignals) sigaction(signal, &action, nullptr);
  // A caller that had them blocked (a parent that blocks signals around starting a child) would
  // leave them waiting for ever; one that came meanwhile is handled now.
  sigprocmask(SIG_UNBLOCK, &stopSignals, nullptr);
}

void QuitOnTerminationSignals() {
  CatchTerminationSignals();
  if (signalPipe[1] == -1 || notifierMade) return;
  notifierMade = true;
  // A signal that came before the application object existed left its byte in the pipe: the
  // first event loop ends at once, as it would have then.
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char buffer[16];
    while (::read(signalPipe[1], buffer, sizeof buffer) > 0) {
    }
    EndAllEventLoops();
  });
}
