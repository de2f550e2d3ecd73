#pragma once
// A failure before any label of its print went out whose message says so itself, and how to go
// on: Message() is Reason(), then on a line of its own that nothing was printed and what to do. A
// caller that tells how many labels a run printed adds nothing to it while none did, and tells
// Reason() with its own count when labels printed before it.

#include "base/my_exception.h"

class EPrintNotBegun : public EMyException {
 public:
  EPrintNotBegun(const QString& reason, const QString& nothingPrinted)
      : EMyException(reason + u'\n' + nothingPrinted), FReason(reason), FNothingPrinted(nothingPrinted) {}
  QString Reason() const { return FReason; }
  QString NothingPrinted() const { return FNothingPrinted; }

 private:
  QString FReason;
  QString FNothingPrinted;
};
