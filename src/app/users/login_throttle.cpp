/*
 * Works out the wait from the failure count and the time of the last failure; no timer runs.
 */
#include "app/users/login_throttle.h"

#include <algorithm>
#include <chrono>

TMillisecondClock SystemMillisecondClock() {
  return [] {
    using namespace std::chrono;
    return static_cast<qint64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
}

TLoginThrottle::TLoginThrottle(TMillisecondClock clock) : FClock(std::move(clock)) {}

qint64 TLoginThrottle::RemainingWaitMs() const {
  if (FFailures < FreeAttempts) return 0;
  // Five failures give 2 doublings, 2000 << 2 = 8000 ms; eleven give 512000, cut to 300000. The
  // limit of 20 keeps the shift from overflowing.
  const int doublings = std::min(FFailures - FreeAttempts, 20);
  const qint64 wait = std::min(FirstWaitMs << doublings, LongestWaitMs);
  return std::max<qint64>(0, FLastFailureMs + wait - FClock());
}

int TLoginThrottle::RemainingWaitSeconds() const { return static_cast<int>((RemainingWaitMs() + 999) / 1000); }

void TLoginThrottle::RecordFailure() {
  ++FFailures;
  FLastFailureMs = FClock();
}

void TLoginThrottle::RecordSuccess() { FFailures = 0; }
