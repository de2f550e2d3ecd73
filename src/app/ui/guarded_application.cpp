/*
 * Delivers Qt events under a catch-all and turns whatever a handler throws into a message box over
 * the active window.
 */
#include "app/ui/guarded_application.h"

#include <exception>

#include "app/language.h"
#include "base/my_exception.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/msg_form.h"

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException(activeWindow());
  }
  // Reached after an exception: the event counts as not handled.
  return false;
}

// Rethrows the exception being handled to sort it by type; with none in flight, the bare throw
// ends the program through std::terminate.
void ShowCurrentException(QWidget* owner) {
  try {
    throw;
  } catch (const EMyException& exception) {
    ShowExceptionMessage(owner, exception);
  } catch (const std::exception& exception) {
    ExecMessageBox(owner,
                   {GetLangText("strError"), QString::fromLocal8Bit(exception.what()), TMsgIcon::Error, mbOK, mrOk});
  } catch (...) {
    ExecMessageBox(owner, {GetLangText("strError"), QStringLiteral("Unknown error"), TMsgIcon::Error, mbOK, mrOk});
  }
}
