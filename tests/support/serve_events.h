#pragma once
// Serving the test thread's events (the hand-overs threads post to it) until a condition
// holds, with a hang guard instead of a fixed wait. Header-only.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Serves events until done() is true (then true) or limitMs passed (then false).
template <typename F>
bool ServeEventsUntil(F done, int limitMs = 60000) {
  QDeadlineTimer deadline(limitMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}
