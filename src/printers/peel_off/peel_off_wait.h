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

// One question and its answer over the channel's connection as it stands (the caller
// connects). NoAnswer when the channel's timeout passed without one; answer, when given, gets
// what the printer said (the lines of a ZPL II answer one after another).
TPeelOffVerdict AskPeelOffStatusOnce(IStatusChannel& channel, TPrinters model, QByteArray* answer = nullptr);
// One question on a connection of its own: connect, ask, read, disconnect.
TPeelOffVerdict AskPeelOffStatus(IStatusChannel& channel, TPrinters model);

// An answer for the error message that quotes it: printable ASCII as it is, every other byte
// as \xNN, cut after 80 characters.
QString QuotedStatusAnswer(const QByteArray& answer);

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
// Without windows, this many answers in a row that say "paused" or cannot be read end the
// wait: nobody is there to see them or to cancel.
inline constexpr int UnattendedUnusableAnswerLimit = 20;

// Asks until the label was taken (true) or the operator cancels (false). channel null or a
// model without a status language: nothing is asked, the wait ends only by cancel. All
// questions go over one connection, made for the first; only a question left unanswered
// until the channel's timeout drops it, and the next question connects afresh. After an
// answer, also one that says "paused" or cannot be read, the wait pauses for the polling
// interval (at least one step) before it asks again; after an unanswered question it asks
// again at once, the timeout having been its pause. A connection that fails is shown once and
// ends the questions; the wait then lasts until cancel. The label that follows goes over the
// connection the questions used (connected afresh when it was dropped).
bool RunPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                    const TPeelOffWaitHooks& hooks);

// The wait of a run without windows, where nobody can cancel: the same questions, but no
// question is asked that nobody can answer. A printer that cannot be reached, that lets a
// question pass its channel's timeout unanswered, or that answers UnattendedUnusableAnswerLimit
// times in a row that it is paused or with what cannot be read, ends the wait with
// EMyException saying so (quoting the last answer);
// a null channel or a model without a status language goes on at once (true) after
// hooks.ShowError has said why (callers that can skip the wait beforehand do so, see
// PeelOffStatusUnavailable). Otherwise as RunPeelOffWait.
bool RunUnattendedPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                              const TPeelOffWaitHooks& hooks);
