#pragma once
// Driving the modal print dialog from a test: the script runs once the dialog is shown, as a
// user would act on it. Header-only: the test programs compile *_test.cpp files only.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "designer/print_dialog.h"

// Runs script on the print dialog about to be shown modally; a script whose last click did
// not close the dialog fails instead of waiting forever.
inline void ScriptNextPrintDialog(std::function<void(TPrintDlg&)> script) {
  QTimer::singleShot(0, [script = std::move(script)] {
    auto* dialog = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
    if (!dialog) return ADD_FAILURE() << "no print dialog";
    script(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the print dialog stayed open";
      dialog->reject();
    }
  });
}
