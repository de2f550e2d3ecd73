#pragma once
// A stop asked for while a port waits for its printer (Esc in the label window, a stop signal
// on the command line). A port's waits run in slices of at most kPortWaitSliceMs and ask
// the stop between them; once it is asked the printer is given kStopGraceMs more to take what
// is left, so a printer that reads at full speed still gets the label it is reading, and one
// that stalls or reads slowly is given up within a second. Header-only.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

inline constexpr std::int64_t kPortWaitSliceMs = 250;
inline constexpr std::int64_t kStopGraceMs = 500;

// The stop of one wait. Asked is the port's stop request (empty: nothing stops the wait).
class TPortWaitStop {
 public:
  explicit TPortWaitStop(const std::function<bool()>& asked) : FAsked(asked) {}

  // True once a stop was asked and its grace ran out.
  bool GivesUp() {
    if (!FAsked) return false;
    const auto now = std::chrono::steady_clock::now();
    if (!FSeen) {
      if (!FAsked()) return false;
      FSeen = true;
      FSeenAt = now;
    }
    return now - FSeenAt >= std::chrono::milliseconds(kStopGraceMs);
  }
  // The next slice of a wait that may last up to leftMs (negative: no limit of its own).
  std::int64_t SliceMs(std::int64_t leftMs) const {
    std::int64_t slice = FAsked ? kPortWaitSliceMs : leftMs;
    if (FSeen) {
      const auto graceLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
          FSeenAt + std::chrono::milliseconds(kStopGraceMs) - std::chrono::steady_clock::now());
      slice = std::min<std::int64_t>(slice, std::max<std::int64_t>(graceLeft.count(), 0));
    }
    if (leftMs >= 0) slice = slice < 0 ? leftMs : std::min(slice, leftMs);
    return slice;
  }

 private:
  const std::function<bool()>& FAsked;
  bool FSeen = false;
  std::chrono::steady_clock::time_point FSeenAt{};
};
