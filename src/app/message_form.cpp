#include "app/message_form.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex handlerMutex;
TMessageFormHandler currentHandler;
}  // namespace

TMessageFormHandler SetMessageFormHandler(TMessageFormHandler handler) {
  std::lock_guard lock(handlerMutex);
  TMessageFormHandler previous = std::move(currentHandler);
  currentHandler = std::move(handler);
  return previous;
}

int AskMessageForm(const TMessageFormRequest& request) {
  TMessageFormHandler handler;
  {
    std::lock_guard lock(handlerMutex);
    handler = currentHandler;
  }
  if (handler) return handler(request);
  std::fprintf(stderr, "%s: %s\n", qPrintable(request.Caption), qPrintable(request.Text));
  return request.DefaultAnswer;
}
