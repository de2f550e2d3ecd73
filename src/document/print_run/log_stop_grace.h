#pragma once
// The print log after a stop. The labels a stopped print tells as printed must still reach the
// log, and a log that answers within a moment gets them; but no wait of the log (a database
// server's connect, a SQLite file another program holds) may keep the stopped print much
// longer. So the log's waits see the stop only once it has lasted the grace, counted from the
// first wait of the log that saw it, and once the grace ran out the log waits no more: what is
// left is told as not logged.

#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <memory>

// Copies share one grace: the runs of one print (a parameter file's records) count the stop's
// moment once for all of them.
class TLogStopGrace {
 public:
  static constexpr std::chrono::milliseconds kGrace{800};

  // stopRequest is the print's own (asked by the log's waits through StopRequest).
  explicit TLogStopGrace(std::function<bool()> stopRequest);
  // What the log's waits ask: true once the print's stop has lasted the grace (a stop taken
  // back, as a new print does, starts it afresh).
  std::function<bool()> StopRequest() const;
  // The grace ran out and the stop still holds: the log gives up what would wait.
  bool Over() const;

 private:
  struct TState {
    std::function<bool()> Stop;
    QElapsedTimer SinceSeen;  // started when a wait of the log first saw the stop
  };
  std::shared_ptr<TState> FState;
};
