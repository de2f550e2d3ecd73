#include "app/message_form.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex formHandlerMutex;
TMessageFormHandler currentFormHandler;
}  // namespace

TMessageFormHandler SetMessageFormHandler(TMessageFormHandler handler) {
  std::lock_guard lock(formHandlerMutex);
  TMessageFormHandler previous = std::move(currentFormHandler);
  currentFormHandler = std::move(handler);
  return previous;
}

int AskMessageForm(const TMessageFormRequest& request) {
  TMessageFormHandler handler;
  {
    std::lock_guard lock(formHandlerMutex);
    handler = currentFormHandler;
  }
  if (handler) return handler(request);
  std::fprintf(stderr, "%s: %s\n", qPrintable(request.Caption), qPrintable(request.Text));
  return request.DefaultAnswer;
}
