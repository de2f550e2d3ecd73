/*
 * Lets the user pick a record in a database window and print from it, over and over.
 * RunStartDatabase opens the database once, then alternates between the modal window and
 * PrintChosen, which takes the window's result code as the choice of print and reads the record's
 * fields from the database. An error thrown by a print is shown and the window comes back; one
 * thrown while opening ends the run. The registered command keeps its printer between runs.
 */
#include "production/ui/start_database_command.h"

#include <QPointer>
#include <memory>
#include <optional>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "designer/ask_for_values.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/record_choice_form.h"
#include "production/customer_workbook.h"
#include "production/start_database.h"
#include "production/ui/choose_table_form.h"
#include "production/ui/customer_label_print.h"
#include "production/ui/start_database_print.h"

namespace {

// A whole number from 1 asked in an input box until one is given; none when cancelled.
std::optional<int> AskWholeNumber(TDesignerDialogs& dialogs, QWidget* owner, const QString& caption) {
  QString value = QStringLiteral("1");
  for (;;) {
    const std::optional<QString> answer = dialogs.InputQuery(owner, caption, caption + u':', value);
    if (!answer) return std::nullopt;
    bool ok = false;
    const int number = answer->trimmed().toInt(&ok);
    if (ok && number >= 1) return number;
    // A refused answer becomes the next suggestion: after "0" or "2x" the box opens again with
    // that text to correct, while " 12 " is trimmed and gives 12.
    value = *answer;
  }
}

void WarnDatabaseCommand(TDesignerDialogs& dialogs, QWidget* owner, const QString& text) {
  dialogs.MessageBox(
      owner, TMessageBoxRequest{GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Warning, mbOK, mrOk});
}

// Expects a result of srPrintRecord or above; a value that is neither srPrintRecord nor
// srPrintBoxLabels prints the product label.
void PrintChosen(int what, TMainForm& mainForm, TDesignerDialogs& dialogs, TStartDatabasePrinter& printer,
                 TStartDatabase& database, const TViewDatabaseForm& form) {
  const auto warning = [&dialogs](QWidget* owner, const QString& text) { WarnDatabaseCommand(dialogs, owner, text); };
  if (what == TViewDatabaseForm::srPrintRecord) {
    TStartDatabaseQuestions questions;
    questions.Quantity = [&dialogs](TMDIChild& window) {
      return AskWholeNumber(dialogs, &window, GetLangText(QStringLiteral("strLabelsQuantity")));
    };
    questions.AskForValues = [](TMDIChild& window) {
      bool eachLabel = false;
      return AskForValues(&window, window, false, eachLabel) != arCancel;
    };
    questions.Warning = warning;
    const QString labelFile = database.FieldText(form.LabelField);
    // Only a missing label is reported here: Print sends a missing record to questions.Warning
    // itself, and a cancelled print passes without a message.
    if (printer.Print({labelFile, form.LinkField, database.FieldText(form.LinkField)}, questions) ==
        TStartPrintResult::LabelNotFound)
      warning(&mainForm, GetLangText(QStringLiteral("strNoLabelFileFor")).replace(QStringLiteral("%s"), labelFile));
    return;
  }
  TCustomerLabelQuestions questions;
  questions.NumberInBox = [&dialogs, &mainForm] {
    return AskWholeNumber(dialogs, &mainForm, GetLangText(QStringLiteral("strNumberInBox")));
  };
  questions.Warning = warning;
  PrintCustomerLabel(
      mainForm, what == TViewDatabaseForm::srPrintBoxLabels ? TCustomerLabelKind::Box : TCustomerLabelKind::Product,
      [&database](const QString& field) { return database.FieldText(field); },
      ReadCustomerSettings(mainForm.GetIniFile()), questions);
}

}  // namespace

bool RunStartDatabase(TMainForm& mainForm, TDesignerDialogs& dialogs, TStartDatabasePrinter& printer,
                      const TStartDatabaseRun& run) {
  // Declared before the form that is built on it, so it is destroyed after the form.
  TStartDatabase database;
  TViewDatabaseForm form(database, dialogs, mainForm.GetIniFile(), &mainForm);
  form.AskTable = [&form](const QStringList& tables) { return ChooseTable(&form, tables); };
  // Runs after AskTable is set, so it can replace that question, and before the open.
  if (run.Prepare) run.Prepare(form);
  form.CancelOnOpen = false;
  try {
    if (!form.OpenDatabase()) return false;
  } catch (const EMyException&) {
    dialogs.ShowCurrentError(&mainForm);
    return false;
  }
  for (;;) {
    const int result = run.Exec ? run.Exec(form) : form.exec();
    // Everything below srPrintRecord ends the loop, so a new print code must be numbered above it.
    if (result < TViewDatabaseForm::srPrintRecord) return true;
    try {
      PrintChosen(result, mainForm, dialogs, printer, database, form);
    } catch (const EMyException&) {
      dialogs.ShowCurrentError(&mainForm);
    }
  }
}

void RegisterStartDatabaseCommand(TDesignerDialogs& dialogs) {
  // One printer per main window, so a run closes the windows an earlier run opened.
  struct TPrinterOfWindow {
    QPointer<TMainForm> MainForm;
    std::unique_ptr<TStartDatabasePrinter> Printer;
  };
  // The shared_ptr keeps the lambda below copyable although the struct holds a unique_ptr, and the
  // printer lives as long as the handler does.
  auto shared = std::make_shared<TPrinterOfWindow>();
  dialogs.Register(TDesignerDialog::StartDatabase, [&dialogs, shared](const TDesignerDialogContext& context) {
    auto* mainForm = qobject_cast<TMainForm*>(context.Owner);
    if (!mainForm) return false;
    // A destroyed main window empties the QPointer, so even a new window at the same address fails
    // the comparison and gets its own printer; the old one holds a reference to the window that is
    // gone.
    if (shared->MainForm != mainForm || !shared->Printer) {
      shared->MainForm = mainForm;
      shared->Printer = std::make_unique<TStartDatabasePrinter>(*mainForm);
    }
    return RunStartDatabase(*mainForm, dialogs, *shared->Printer);
  });
}
