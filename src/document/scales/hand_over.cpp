#include "document/scales/hand_over.h"

#include <QTimer>
#include <condition_variable>
#include <mutex>

struct THandOverChannel::TState {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Cancelled = false;
  std::function<bool()> Held;  // read and set on the channel's thread only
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

namespace {

// Posts the hand-over to the receiver's thread; while the channel is held it is posted again a
// little later (at once would keep the event loop busy while a question of the print waits).
void PostHandOver(QObject* receiver, const std::shared_ptr<THandOverChannel::TState>& state,
                  const std::shared_ptr<TOneHandOver>& one, const std::shared_ptr<std::function<void()>>& fn,
                  bool later) {
  auto serve = [receiver, state, one, fn] {
    {
      std::lock_guard<std::mutex> hold(state->Mutex);
      if (state->Cancelled || one->Dropped) return;
    }
    if (state->Held && state->Held()) {
      PostHandOver(receiver, state, one, fn, true);
      return;
    }
    {
      std::lock_guard<std::mutex> hold(state->Mutex);
      if (state->Cancelled || one->Dropped) return;
      one->Started = true;
    }
    try {
      (*fn)();
    } catch (...) {
      // The function reports its own errors; the worker must be woken whatever happened.
    }
    {
      std::lock_guard<std::mutex> hold(state->Mutex);
      one->Done = true;
    }
    state->Changed.notify_all();
  };
  if (later)
    QTimer::singleShot(THandOverChannel::HeldRetryMs, receiver, std::move(serve));
  else
    QMetaObject::invokeMethod(receiver, std::move(serve), Qt::QueuedConnection);
}

}  // namespace

bool THandOverChannel::Run(std::function<void()> fn) {
  auto state = FState;
  auto one = std::make_shared<TOneHandOver>();
  {
    std::lock_guard<std::mutex> hold(state->Mutex);
    if (state->Cancelled) return false;
  }
  PostHandOver(FReceiver.get(), state, one, std::make_shared<std::function<void()>>(std::move(fn)), false);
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

void THandOverChannel::SetHold(std::function<bool()> held) { FState->Held = std::move(held); }
