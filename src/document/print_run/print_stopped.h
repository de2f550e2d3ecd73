#pragma once
// A print that ended at a stop asked for while it waited (for another station's lock, for a label
// file missing a moment from its name): Escape in the label window, the Stop of a lock-wait
// notice, a stop signal. No fault of the print: its caller tells the stop and how many labels
// printed before it, as after a stop between labels, rather than an error.

#include "base/my_exception.h"

class EPrintStopped : public EMyException {
 public:
  EPrintStopped();  // "strParPrintStopped"
};
