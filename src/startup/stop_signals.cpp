#include "startup/stop_signals.h"

#include "app/ui/termination_signals.h"

#include <iterator>

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Written only by the handler (and before it is installed); what a signal handler may write is
// a lock-free atomic.
volatile std::sig_atomic_t StopSignal = 0;

extern "C" void MarkStop(int signal) {
  if (StopSignal == 0) StopSignal = signal;
  MarkTerminationRequested(signal);
}

}  // namespace

TStopSignals::TStopSignals() {
  static_assert(std::size(kStopSignals) == kCount);
  StopSignal = TerminationSignal();
  struct sigaction action {};
  action.sa_handler = MarkStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  // Calls under way go on (a write of the label in progress completes); the print looks at the
  // mark between labels.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kCount; ++i) sigaction(kStopSignals[i], &action, &FOld[i]);
}

TStopSignals::~TStopSignals() {
  for (int i = 0; i < kCount; ++i) sigaction(kStopSignals[i], &FOld[i], nullptr);
}

int TStopSignals::Received() { return StopSignal; }

QString TStopSignals::Name(int signal) {
  switch (signal) {
    case SIGTERM:
      return QStringLiteral("SIGTERM");
    case SIGINT:
      return QStringLiteral("SIGINT");
    case SIGHUP:
      return QStringLiteral("SIGHUP");
    case SIGQUIT:
      return QStringLiteral("SIGQUIT");
    default:
      return QStringLiteral("signal %1").arg(signal);
  }
}
