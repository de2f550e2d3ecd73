#include "startup/stop_signals.h"

namespace {
// Written only by the handler; what a signal handler may write is a lock-free atomic.
volatile std::sig_atomic_t StopSignal = 0;

extern "C" void MarkStop(int signal) { StopSignal = signal; }
}  // namespace

TStopSignals::TStopSignals() {
  StopSignal = 0;
  struct sigaction action {};
  action.sa_handler = MarkStop;
  sigemptyset(&action.sa_mask);
  // Calls under way go on (a write of the label in progress completes); the print looks at the
  // mark between labels.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &FOldTerm);
  sigaction(SIGINT, &action, &FOldInt);
}

TStopSignals::~TStopSignals() {
  sigaction(SIGTERM, &FOldTerm, nullptr);
  sigaction(SIGINT, &FOldInt, nullptr);
}

int TStopSignals::Received() { return StopSignal; }

QString TStopSignals::Name(int signal) {
  return signal == SIGINT    ? QStringLiteral("SIGINT")
         : signal == SIGTERM ? QStringLiteral("SIGTERM")
                             : QStringLiteral("signal %1").arg(signal);
}
