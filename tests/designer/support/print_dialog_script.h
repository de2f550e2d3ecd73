#pragma once
// Driving the modal print dialog from a test: the script runs once the dialog is shown, as a
// user would act on it. Header-only: the test programs compile *_test.cpp files only.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "designer/print_command.h"
#include "designer/print_dialog.h"
#include "support/widget_input.h"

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

// The designer's print questions answered for one print: the record choice and the values
// pass, the print dialog gets the quantity (1 unless told), copies 1 and Print.
class TPrintOnce : public TDialogPrintQuestions {
 public:
  explicit TPrintOnce(TDesignerDialogs& dialogs, int quantity = 1)
      : TDialogPrintQuestions(dialogs), FQuantity(quantity) {}
  int ChooseRecords(TMDIChild&, TPrintDialogValues&, QList<int>&) override { return pwOk; }
  int AskForValues(TMDIChild&, bool, bool&) override { return pwNothingToAsk; }
  int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) override {
    ScriptNextPrintDialog([quantity = FQuantity](TPrintDlg& d) {
      Type(d.QuantityEdit, QString::number(quantity));
      Type(d.CopiesEdit, QStringLiteral("1"));
      Click(d.PrintBtn);
    });
    return TDialogPrintQuestions::ShowPrintDialog(window, values);
  }

 private:
  int FQuantity;
};
