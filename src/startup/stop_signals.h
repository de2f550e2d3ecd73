#pragma once
// SIGTERM and SIGINT while the command line prints: a service manager's stop and Ctrl+C end the
// print after the label in progress instead of killing it half-way, so the counters are
// saved for what was sent, the lock and temporary files go, and the status says it stopped.

#include <QString>
#include <csignal>

// Catches SIGTERM and SIGINT from construction to destruction (the handlers before are put
// back): a signal only marks the stop, which the print reads between labels.
class TStopSignals {
 public:
  TStopSignals();
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

  // The signal that asked for the stop (0 while none came).
  static int Received();
  // "SIGTERM" or "SIGINT".
  static QString Name(int signal);

 private:
  struct sigaction FOldTerm {};
  struct sigaction FOldInt {};
};
