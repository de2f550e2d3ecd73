#pragma once
// Message boxes raised by the core.
//
// The core has no widgets, yet several settings reads must warn the user (a value
// out of range, an INI file that cannot be written). They call ShowMessageBox; the
// user interface installs a handler that shows a real box, tests install one that
// records, and without a handler the text goes to the standard error stream.

#include <QString>
#include <functional>

enum class TMsgIcon { Information, Warning, Error, Question };

// Button sets and results, numbered like the classic message-box constants so that
// callers can compare with the values they expect.
enum TMsgButtons { mbOK = 0, mbOKCancel = 1, mbAbortRetryIgnore = 2, mbYesNo = 4, mbYesNoCancel = 3 };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct TMessageBoxRequest {
  QString Caption;
  QString Text;
  TMsgIcon Icon = TMsgIcon::Information;
  TMsgButtons Buttons = mbOK;
  TModalResult DefaultResult = mrOk;  // what a handler without a user should answer
  // The button Return presses where it is not DefaultResult: a box whose likely answer (try
  // again) is not the one to give when nobody is there to see it fail again. None: DefaultResult.
  TModalResult DefaultButton = mrNone;
};

using TMessageBoxHandler = std::function<TModalResult(const TMessageBoxRequest&)>;

// The caption that goes with a box's icon, so the two never say different things: a question
// asks for a confirmation ("strConfirmation"), a warning warns ("strWarning"), an error is an
// error ("strError"), anything else informs ("strInformation").
QString MessageCaption(TMsgIcon icon);

// Installs a handler and returns the previous one (an empty function means "none").
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

// Shows a box through the installed handler. Safe to call before any window exists.
TModalResult ShowMessageBox(const QString& caption, const QString& text, TMsgIcon icon, TMsgButtons buttons = mbOK,
                            TModalResult defaultResult = mrOk);
TModalResult ShowMessageBox(TMessageBoxRequest request);
