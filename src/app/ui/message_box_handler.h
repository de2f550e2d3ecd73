#pragma once
// The user interface's side of app/user_messages.h: real message boxes.
//
// When nobody can answer no box is shown: the caption and text go to the standard error
// stream (and to the error log when debugging is on) and the request's default answer is
// returned, so nothing waits for a user. Nobody can answer when the environment variable
// VEROLANT_NONINTERACTIVE is set (headless runs, services, process tests), when the start-up
// says so (a run that prints from the command line) and once a termination signal arrived.

#include <functional>

#include "app/user_messages.h"

class QWidget;

// True when no box may be shown (see above). VEROLANT_NONINTERACTIVE counts when it is set to
// anything but an empty text or "0".
bool IsNonInteractive();

// The start-up's own answer to "is there a user to ask?", asked at every box on the
// user-interface thread; none means there is. Returns the previous check.
using TNoUserCheck = std::function<bool()>;
TNoUserCheck SetNoUserCheck(TNoUserCheck check);

// Installs the handler that shows boxes owned by the active window.
void InstallMessageBoxHandler();

// Shows one box owned by the given window (centred on the screen without one). Runs on the
// user-interface thread; a call from another thread waits for that thread to show it.
TModalResult ExecMessageBox(QWidget* owner, const TMessageBoxRequest& request);
