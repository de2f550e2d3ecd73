#include "app/ui/termination_signals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t terminationRequested = 0;
volatile std::sig_atomic_t terminationSignal = 0;

void OnSignal(int signal) {
  MarkTerminationRequested(signal);
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(signalPipe[0], &byte, 1);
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

void QuitOnTerminationSignals() {
  if (signalPipe[0] != -1) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char buffer[16];
    [[maybe_unused]] ssize_t got = ::read(signalPipe[1], buffer, sizeof buffer);
    EndAllEventLoops();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}
