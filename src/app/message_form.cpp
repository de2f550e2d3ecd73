/*
 * Passes a two-button question to the installed window handler, or answers with the request's
 * default when there is none; a mutex guards the handler, so it can be replaced while another
 * thread asks.
 */
#include "app/message_form.h"

#include "base/credential_mask.h"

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
    // Copied out so that the lock is free while the window waits for its answer.
    std::lock_guard lock(formHandlerMutex);
    handler = currentFormHandler;
  }
  // Whatever shows or logs the question sees no credential.
  TMessageFormRequest masked = request;
  masked.Caption = MaskCredentials(request.Caption);
  masked.Text = MaskCredentials(request.Text);
  if (handler) return handler(masked);
  std::fprintf(stderr, "%s: %s\n", qPrintable(masked.Caption), qPrintable(masked.Text));
  return masked.DefaultAnswer;
}
