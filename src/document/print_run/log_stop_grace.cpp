/*
 * Holds back a stop request until it has lasted the grace, on a timer all copies share.
 */
#include "document/print_run/log_stop_grace.h"

TLogStopGrace::TLogStopGrace(std::function<bool()> stopRequest) : FState(std::make_shared<TState>()) {
  FState->Stop = std::move(stopRequest);
}

std::function<bool()> TLogStopGrace::StopRequest() const {
  // Captures the shared state, not this, so the function may outlive the object.
  return [state = FState] {
    if (!state->Stop || !state->Stop()) {
      state->SinceSeen.invalidate();
      return false;
    }
    if (!state->SinceSeen.isValid()) state->SinceSeen.start();
    return state->SinceSeen.hasExpired(kGrace.count());
  };
}

bool TLogStopGrace::Over() const {
  // Never starts the timer itself.
  return FState->SinceSeen.isValid() && FState->SinceSeen.hasExpired(kGrace.count()) && FState->Stop && FState->Stop();
}
