#pragma once
// The user interface's side of app/user_messages.h: real message boxes.
//
// With the environment variable VEROLANT_NONINTERACTIVE set (headless runs, services,
// process tests) no box is shown: the caption and text go to the standard error stream
// and the request's default answer is returned, so nothing waits for a user.

#include "app/user_messages.h"

class QWidget;

// True when VEROLANT_NONINTERACTIVE is set to anything but an empty text or "0".
bool IsNonInteractive();

// Installs the handler that shows boxes owned by the active window.
void InstallMessageBoxHandler();

// Shows one box owned by the given window (centred on the screen without one). Runs on the
// user-interface thread; a call from another thread waits for that thread to show it.
TModalResult ExecMessageBox(QWidget* owner, const TMessageBoxRequest& request);
