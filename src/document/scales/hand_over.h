#pragma once
// Hand-overs from a worker thread to the user-interface thread: the worker asks for a function
// to run on the thread that made the channel and waits until it ran. Cancel (on the
// user-interface thread, when the worker is being stopped) drops a hand-over that has not
// started and wakes the worker; one that runs after that does nothing. So a stop never waits for
// the user-interface thread to serve a hand-over, and nothing runs for a worker that is gone.
//
// A hold keeps hand-overs back while the user-interface thread is in the middle of something no
// hand-over may enter (a print that lets events through between its labels): a hand-over that
// comes then is looked at again every HeldRetryMs and runs once the hold is gone, its worker
// waiting as for any hand-over.

#include <QObject>
#include <functional>
#include <memory>

class THandOverChannel {
 public:
  // Made on the thread the functions are to run on; that thread runs an event loop.
  THandOverChannel();
  ~THandOverChannel();  // cancels
  THandOverChannel(const THandOverChannel&) = delete;
  THandOverChannel& operator=(const THandOverChannel&) = delete;

  // Worker side: runs fn on the channel's thread and waits. True when it ran to its end; false
  // when the channel was cancelled before (then it never runs) or while it ran (the worker goes
  // on without waiting for its end).
  bool Run(std::function<void()> fn);
  // Channel's thread: drops what waits and makes every later Run return false at once.
  void Cancel();
  // Channel's thread: while held() is true, hand-overs wait. Empty: none is held.
  void SetHold(std::function<bool()> held);
  static constexpr int HeldRetryMs = 50;

  struct TState;  // shared with the hand-overs under way (hand_over.cpp)

 private:
  std::shared_ptr<TState> FState;
  std::unique_ptr<QObject> FReceiver;
};
