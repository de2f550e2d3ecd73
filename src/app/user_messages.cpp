/*
 * Routes each message to the one handler installed for the process, or to stderr when there is
 * none. Both ShowMessageBox forms end in the request form, which masks credentials before the text
 * goes anywhere.
 */
#include "app/user_messages.h"

#include "app/language.h"
#include "base/credential_mask.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex handlerMutex;
TMessageBoxHandler currentHandler;
}  // namespace

QString MessageCaption(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Question:
      return GetLangText(QStringLiteral("strConfirmation"));
    case TMsgIcon::Warning:
      return GetLangText(QStringLiteral("strWarning"));
    case TMsgIcon::Error:
      return GetLangText(QStringLiteral("strError"));
    case TMsgIcon::Information:
      // Shares the return below, so a value outside the enumeration also gets the information
      // caption.
      break;
  }
  return GetLangText(QStringLiteral("strInformation"));
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
  std::lock_guard lock(handlerMutex);
  TMessageBoxHandler previous = std::move(currentHandler);
  currentHandler = std::move(handler);
  return previous;
}

TModalResult ShowMessageBox(const QString& caption, const QString& text, TMsgIcon icon, TMsgButtons buttons,
                            TModalResult defaultResult) {
  return ShowMessageBox(TMessageBoxRequest{caption, text, icon, buttons, defaultResult});
}

TModalResult ShowMessageBox(TMessageBoxRequest request) {
  TMessageBoxHandler handler;
  {
    std::lock_guard lock(handlerMutex);
    // Copied under the lock but called after it is released: a handler that raises another message
    // or installs a handler would otherwise block on this non-recursive mutex.
    handler = currentHandler;
  }
  // Whatever shows or logs the message sees no credential.
  request.Caption = MaskCredentials(request.Caption);
  request.Text = MaskCredentials(request.Text);
  if (handler) return handler(request);
  std::fprintf(stderr, "%s: %s\n", qPrintable(request.Caption), qPrintable(request.Text));
  return request.DefaultResult;
}
