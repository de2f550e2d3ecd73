#pragma once
// The peel-off wait: before a label goes out in peel-off mode, the printer is asked in its
// own status language, at a fixed interval, until it says the previous label was taken or
// the operator gives up. The loop is free of widgets; the window (or a headless run) gives
// it the ways to stay responsive, to pause and to learn of a cancel.

#include "printers/peel_off/printer_status_answers.h"

#include <QString>
#include <functional>

class IStatusChannel;
class TMyIniFile;

// One question and its answer: connect, ask, read, disconnect.
TPeelOffVerdict AskPeelOffStatus(IStatusChannel& channel, TPrinters model);

struct TPeelOffWaitSettings {
  int StartupDelayMs = 2000;     // before the first question
  int PollingIntervalMs = 1000;  // between two answered questions
};
// [WaitForPeelOff] StartupDelay and PoolingInterval; ini may be null.
TPeelOffWaitSettings ReadPeelOffWaitSettings(const TMyIniFile* ini);

struct TPeelOffWaitHooks {
  std::function<void()> ProcessEvents;            // keep the window responsive
  std::function<bool()> Cancelled;                // the operator gave up
  std::function<void(int ms)> Sleep;              // one pause step
  std::function<void(const QString&)> ShowError;  // the printer cannot be reached
};

// The pause between two questions goes in steps of this length, so a cancel is seen within one.
inline constexpr int PeelOffPauseStepMs = 100;

// Asks until the label was taken (true) or the operator cancels (false). channel null or a
// model without a status language: nothing is asked, the wait ends only by cancel. A
// connection that fails is shown once and ends the questions; the wait then lasts until
// cancel. Afterwards the channel is connected once more for the label that follows.
bool RunPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                    const TPeelOffWaitHooks& hooks);
