#pragma once
// A growing wait after failed logins: after three failures in a row each further attempt must
// wait, 2 seconds after the third failure and twice as long after each further one (at most
// five minutes); a successful login starts the count again. The clock is given, so a test
// moves time instead of sleeping.
//
// One object serves every login of a run (at start, after a logout); it lives with the user
// interface that shows the login.

#include <QtGlobal>
#include <functional>

// Milliseconds on a clock that never goes back.
using TMillisecondClock = std::function<qint64()>;

// The steady clock of the system.
TMillisecondClock SystemMillisecondClock();

class TLoginThrottle {
 public:
  static constexpr int FreeAttempts = 3;
  static constexpr qint64 FirstWaitMs = 2000;
  static constexpr qint64 LongestWaitMs = 5 * 60 * 1000;

  explicit TLoginThrottle(TMillisecondClock clock = SystemMillisecondClock());

  // Milliseconds until the next attempt may be checked; 0 when it may be now.
  qint64 RemainingWaitMs() const;
  // The same rounded up to whole seconds, for the message.
  int RemainingWaitSeconds() const;
  void RecordFailure();
  void RecordSuccess();
  int Failures() const { return FFailures; }

 private:
  TMillisecondClock FClock;
  int FFailures = 0;
  qint64 FLastFailureMs = 0;
};
