/*
 * Prints one record of a label without the print dialog. Print works in a fixed order: find or
 * open the label window, find the record, ask quantity and values, then print; a step that fails
 * or is cancelled returns at once with its result. FOpened remembers the windows Print opened
 * itself, which lets CloseWindowsOpenedHere spare those the user opened.
 */
#include "production/ui/start_database_print.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>

#include "app/language.h"
#include "app/my_application.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "document/data_sources/label_data_set.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "platform/folders.h"

// Folders are ignored, so of two open labels with the same file name the first in LabelWindows()
// is taken.
TMDIChild* LabelWindowNamed(const TMainForm& mainForm, const QString& fileName) {
  for (TMDIChild* window : mainForm.LabelWindows())
    if (QFileInfo(window->ThermalLabel().FName).fileName().compare(fileName, Qt::CaseInsensitive) == 0) return window;
  return nullptr;
}

void CloseLabelWindow(TMDIChild& window) {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
    frame->close();
  else
    window.close();
}

QString LabelInDefaultFolder(const QString& fileName) {
  // An empty folder has to end the search below, since QDir reads an empty path as the current
  // directory.
  const QString folder = MyApplication() ? MyApplication()->DefaultLabelsPath() : QString();
  // The name compares without case, as it does with the open windows; it is compared as
  // text: a name from a record is no pattern.
  if (folder.isEmpty() || fileName.isEmpty()) return QString();
  for (const QString& entry : QDir(folder).entryList(QDir::Files))
    if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return Folders::IncludeTrailingPathDelimiter(folder) + entry;
  return QString();
}

void TStartDatabasePrinter::CloseWindowsOpenedHere(TMDIChild* keep) {
  // The last opened first; a window with unsaved edits stays open, whoever opened it.
  for (auto it = FOpened.rbegin(); it != FOpened.rend(); ++it) {
    TMDIChild* window = it->data();
    if (!window || window == keep || window->Modified()) continue;
    CloseLabelWindow(*window);
  }
  // A window still visible, because it has edits or refused to close, stays listed and is tried
  // again next time; a closed one is dropped even before Qt deletes it.
  FOpened.removeIf([keep](const QPointer<TMDIChild>& w) { return !w || (w != keep && !w->isVisible()); });
}

TStartPrintResult TStartDatabasePrinter::Print(const TStartDatabaseRecord& record,
                                               const TStartDatabaseQuestions& questions) {
  const QString fileName = QFileInfo(record.LabelFile).fileName();
  if (fileName.isEmpty()) return TStartPrintResult::LabelNotFound;
  TMDIChild* window = LabelWindowNamed(FMainForm, fileName);
  if (window) {
    FMainForm.CheckLabelAndActivate(window->ThermalLabel().FName);
  } else {
    const QString path = LabelInDefaultFolder(fileName);
    if (path.isEmpty()) return TStartPrintResult::LabelNotFound;
    // Closes only once the new label's file is found, so a record naming a missing label leaves
    // the windows alone.
    CloseWindowsOpenedHere(nullptr);
    if (!FMainForm.OpenLabel(path)) return TStartPrintResult::Cancelled;
    window = LabelWindowNamed(FMainForm, fileName);
    if (!window) return TStartPrintResult::Cancelled;
    FOpened << window;
  }

  TThermalLabel& label = window->ThermalLabel();
  // Without an active table the search is skipped and found stays 0, which means no record because
  // records count from 1. The match is exact, and the first one wins: with the value in records 3
  // and 5, found is 3.
  TLabelDataSet* table = label.TableActive() ? label.Database().Table() : nullptr;
  int found = 0;
  if (table)
    for (int n = 1; n <= table->RecordCount() && !found; ++n)
      if (table->FieldTextAt(n, record.LinkColumn) == record.LinkValue) found = n;
  if (!found) {
    if (questions.Warning) questions.Warning(window, GetLangText(QStringLiteral("strStartRecordNotFound")));
    return TStartPrintResult::RecordNotFound;
  }
  table->SetRecNo(found);
  label.UpdateDatabaseComps();

  // Without a Quantity callback one label is printed; a number the callback gives is not checked
  // here.
  const std::optional<int> quantity = questions.Quantity ? questions.Quantity(*window) : std::optional<int>(1);
  if (!quantity) return TStartPrintResult::Cancelled;
  label.UpdateDates(false);
  if (questions.AskForValues && !questions.AskForValues(*window)) return TStartPrintResult::Cancelled;
  label.UpdateValues(false);
  TUnattendedPrint answers;
  answers.Quantity = *quantity;
  answers.Copies = 1;
  answers.RecordsRange = rrCurrent;
  answers.SendBitmaps = true;
  return FMainForm.Printing().PrintWithoutWindows(*window, answers) == TPrintOutcome::Printed
             ? TStartPrintResult::Printed
             : TStartPrintResult::Cancelled;
}
