#pragma once
// The program's two-button question window, raised by the core.
//
// The print run asks the operator through it (an empty value, a repeated unique value, a
// counter folder that cannot be written). The core has no widgets: the user interface
// installs a handler that shows the window (app/ui/msg_form.h); without one, and wherever
// nobody can answer, the caption and text go to the standard error stream and the request's
// own default answer is returned, so an unattended run never waits.

#include <QString>
#include <functional>

struct TMessageFormRequest {
  QString Caption;
  QString FirstButton;   // empty: "OK"
  QString SecondButton;  // empty: the text of "strCancel"
  QString Text;
  // At the bottom-right corner of the screen (10 pixels in from the right edge and up from
  // the bottom of the work area); otherwise where the window was designed to stand.
  bool Positioned = true;
  // What is answered when nobody can answer: 1 the first button, 2 the second.
  int DefaultAnswer = 1;
};

// 1 for the first button, 2 for the second (also for closing the window).
using TMessageFormHandler = std::function<int(const TMessageFormRequest&)>;

// Installs a handler and returns the previous one (an empty function means "none").
TMessageFormHandler SetMessageFormHandler(TMessageFormHandler handler);

// Asks through the installed handler; without one, writes to stderr and gives the default.
int AskMessageForm(const TMessageFormRequest& request);
