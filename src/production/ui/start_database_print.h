#pragma once
// Printing from the start database: a record names a label file and a link value; the label is
// brought up (its open window, else opened from the labels folder), moved to its record whose
// link column holds that value, and printed in the quantity the user types, without the print
// dialog. Windows the user had open stay as they are: only label windows these prints opened
// themselves, and that hold no unsaved edits, are closed when another label is needed.

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TMainForm;
class TMDIChild;

// The record of the start database chosen for printing.
struct TStartDatabaseRecord {
  QString LabelFile;  // only its file name counts
  QString LinkColumn;
  QString LinkValue;
};

// What the print asks of the user; tests answer themselves.
struct TStartDatabaseQuestions {
  std::function<std::optional<int>(TMDIChild& window)> Quantity;  // none: cancelled
  std::function<bool(TMDIChild& window)> AskForValues;            // false: cancelled; empty: nothing to ask
  std::function<void(QWidget* owner, const QString& text)> Warning;
};

enum class TStartPrintResult { Printed, Cancelled, LabelNotFound, RecordNotFound };

// The open label window whose file has that name (without folder, any letter case); null when none.
TMDIChild* LabelWindowNamed(const TMainForm& mainForm, const QString& fileName);
// The file of that name (any letter case) in the default labels folder; empty when none.
QString LabelInDefaultFolder(const QString& fileName);
// Closes a label window with its frame in the main window (closing the window alone would
// leave an empty frame behind). The label's own close question still applies.
void CloseLabelWindow(TMDIChild& window);

class TStartDatabasePrinter {
 public:
  explicit TStartDatabasePrinter(TMainForm& mainForm) : FMainForm(mainForm) {}

  // Prints the record's label for the record. Errors of opening or printing raise EMyException.
  TStartPrintResult Print(const TStartDatabaseRecord& record, const TStartDatabaseQuestions& questions);

 private:
  void CloseWindowsOpenedHere(TMDIChild* keep);

  TMainForm& FMainForm;
  QList<QPointer<TMDIChild>> FOpened;  // label windows these prints opened, in order
};
