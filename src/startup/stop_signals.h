#pragma once
// SIGTERM, SIGINT, SIGHUP and SIGQUIT while the command line prints: a service manager's stop,
// Ctrl+C and a closing terminal end the print after the label in progress instead of killing
// it half-way, so the counters are saved for what was sent, the lock and temporary files go,
// and the status says it stopped.

#include <QString>
#include <csignal>

// Catches the four signals from construction to destruction (the handlers before are put
// back): a signal only marks the stop, which the print reads between labels. A termination
// signal that came while the program started (app/ui/termination_signals.h) is a stop already
// asked for. A stop also marks the termination as asked for, so waits that look at that (the
// peel-off wait) give up.
class TStopSignals {
 public:
  TStopSignals();
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

  // The signal that asked for the stop first (0 while none came).
  static int Received();
  // "SIGTERM", "SIGINT", "SIGHUP" or "SIGQUIT".
  static QString Name(int signal);

 private:
  static constexpr int kCount = 4;
  struct sigaction FOld[kCount] {};
};
