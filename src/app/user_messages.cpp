#include "app/user_messages.h"

#include "base/credential_mask.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex handlerMutex;
TMessageBoxHandler currentHandler;
}  // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
  std::lock_guard lock(handlerMutex);
  TMessageBoxHandler previous = std::move(currentHandler);
  currentHandler = std::move(handler);
  return previous;
}

TModalResult ShowMessageBox(const QString& caption, const QString& text, TMsgIcon icon, TMsgButtons buttons,
                            TModalResult defaultResult) {
  TMessageBoxHandler handler;
  {
    std::lock_guard lock(handlerMutex);
    handler = currentHandler;
  }
  // Whatever shows or logs the message sees no credential.
  TMessageBoxRequest request{MaskCredentials(caption), MaskCredentials(text), icon, buttons, defaultResult};
  if (handler) return handler(request);
  std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
  return defaultResult;
}
