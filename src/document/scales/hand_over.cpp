#include "document/scales/hand_over.h"

#include <condition_variable>
#include <mutex>

struct THandOverChannel::TState {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Cancelled = false;
};

namespace {

struct TOneHandOver {
  bool Started = false;
  bool Done = false;
  bool Dropped = false;
};

}  // namespace

THandOverChannel::THandOverChannel() : FState(std::make_shared<TState>()), FReceiver(std::make_unique<QObject>()) {}

THandOverChannel::~THandOverChannel() { Cancel(); }

bool THandOverChannel::Run(std::function<void()> fn) {
  auto state = FState;
  auto one = std::make_shared<TOneHandOver>();
  {
    std::lock_guard<std::mutex> hold(state->Mutex);
    if (state->Cancelled) return false;
  }
  QMetaObject::invokeMethod(
      FReceiver.get(),
      [state, one, fn = std::move(fn)] {
        {
          std::lock_guard<std::mutex> hold(state->Mutex);
          if (state->Cancelled || one->Dropped) return;
          one->Started = true;
        }
        try {
          fn();
        } catch (...) {
          // The function reports its own errors; the worker must be woken whatever happened.
        }
        {
          std::lock_guard<std::mutex> hold(state->Mutex);
          one->Done = true;
        }
        state->Changed.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> hold(state->Mutex);
  state->Changed.wait(hold, [&] { return one->Done || state->Cancelled; });
  if (!one->Started) one->Dropped = true;
  return one->Done;
}

void THandOverChannel::Cancel() {
  {
    std::lock_guard<std::mutex> hold(FState->Mutex);
    FState->Cancelled = true;
  }
  FState->Changed.notify_all();
}
