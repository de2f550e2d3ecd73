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
class TPrinterPort;

// One question and its answer: connect, ask, read, disconnect. NoAnswer when the channel's
// timeout passed without one.
TPeelOffVerdict AskPeelOffStatus(IStatusChannel& channel, TPrinters model);

// Why a printer on this open port can never say that a label was taken: the port has no
// status channel (a file, a spooler queue) or the model no status language. Empty when it can.
QString PeelOffStatusUnavailable(TPrinterPort& port, TPrinters model);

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

// The wait of a run without windows, where nobody can cancel: the same questions, but no
// question is asked that nobody can answer. A printer that cannot be reached, or that lets a
// question pass its channel's timeout unanswered, ends the wait with EMyException saying so;
// a null channel or a model without a status language goes on at once (true) after
// hooks.ShowError has said why (callers that can skip the wait beforehand do so, see
// PeelOffStatusUnavailable). Otherwise as RunPeelOffWait.
bool RunUnattendedPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                              const TPeelOffWaitHooks& hooks);
