#pragma once
// The designer's print command: leads the user through the record choice, the new-values
// dialog and the print dialog (IPrintQuestions), takes the answers into the label, prepares
// the printer (file output, printer memory names, port, reset, constant graphics) and lets
// the print run print. "Repeat last label" (F9) goes through here too.
//
// Both ask the print permission first and print nothing when it says no, whatever the state
// of the menu items.
//
// Whatever ends a print (a cancelled window, a refused port, an error of the print run), the
// surface's refresh is unlocked, the printer's batch finished, its port closed and its print
// to a file switched off again, so the next print starts from a clean printer.

#include <QList>
#include <QString>
#include <QPointer>
#include <memory>

#include "designer/print_permission.h"
#include "designer/print_questions.h"

class QWidget;
class TDesignerDialogs;
class TMDIChild;
class TMainForm;

// How a print command ended. Aborted: the run began but stopped before every label went (the
// operator's abort at a question, a stop asked for); what went out went out.
enum class TPrintOutcome { Printed, Cancelled, NotPermitted, Aborted };

// The real windows: the record choice, the print dialog, the graphics output name dialog and
// an input box for the name in printer memory.
class TDialogPrintQuestions : public IPrintQuestions {
 public:
  explicit TDialogPrintQuestions(TDesignerDialogs& dialogs) : FDialogs(dialogs) {}

  bool HasRecordChoice() const override { return true; }
  int ChooseRecords(TMDIChild& window, TPrintDialogValues& values, QList<int>& selectedRows) override;
  int AskForValues(TMDIChild& window, bool withBack, bool& askBeforeEachLabel) override;
  int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) override;
  bool ChooseGraphicsOutputName(TMDIChild& window, TGraphicsFilename& kind, QString& fieldName) override;
  std::optional<TFlashNameAnswer> AskFlashName(TMDIChild& window, const QString& name, bool withTsplChoices) override;

 private:
  TDesignerDialogs& FDialogs;
};

// ---- Printing without windows ----
//
// The entry for everything that prints a label of a window without asking the user: the print
// button, and the printer setup and database layers that print on their own. It runs the very
// print command the menu runs (the print permission, the label's checks, the global counters,
// the job name, the TPCL object order, the spooler check and the port session stay the
// command's), with the answers the print dialog would have given taken from TUnattendedPrint.
// The label keeps its stored print settings and record range; the user's print-dialog values
// are not touched. Errors raise as they do from the print command.

// What the print dialog would have answered.
struct TUnattendedPrint {
  int Quantity = 1;
  int Copies = 1;
  TRecordsRange RecordsRange = rrCurrent;
  QList<int> SelectedRows;  // rrChosen: the record numbers (from 1) to print, in table order
  bool SendBitmaps = true;  // the label's graphics go with the job
  // Not empty: the label is stored in the printer's flash memory under this name instead of
  // being printed (the printer tools' loading of labels into printer memory).
  QString MemoryName;
};

// IPrintQuestions that answers from given values and shows nothing: no record choice, nothing
// asked before printing, the print dialog's answers from TUnattendedPrint, no graphics name,
// and the printer-memory name of TUnattendedPrint (none: the label is printed).
class TGivenPrintAnswers : public IPrintQuestions {
 public:
  explicit TGivenPrintAnswers(const TUnattendedPrint& answers) : FAnswers(answers) {}

  bool HasRecordChoice() const override { return false; }
  int ChooseRecords(TMDIChild&, TPrintDialogValues&, QList<int>&) override { return pwCancel; }
  int AskForValues(TMDIChild& window, bool withBack, bool& askBeforeEachLabel) override;
  int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) override;
  bool ChooseGraphicsOutputName(TMDIChild&, TGraphicsFilename&, QString&) override { return false; }
  std::optional<TFlashNameAnswer> AskFlashName(TMDIChild&, const QString&, bool) override;

 private:
  TUnattendedPrint FAnswers;
};

// The printing of the main window: one per main window, keeping the print dialog's values
// for the whole run of the program.
class TDesignerPrinting {
 public:
  // The questions default to TDialogPrintQuestions on the main window's dialogs.
  explicit TDesignerPrinting(TMainForm& mainForm);
  ~TDesignerPrinting();

  // Null: everyone may print. Not owned.
  void SetPermission(const IPrintPermission* permission) { FPermission = permission; }
  bool MayPrint() const { return !FPermission || FPermission->MayPrint(); }
  void SetQuestions(std::unique_ptr<IPrintQuestions> questions);
  IPrintQuestions& Questions() { return *FQuestions; }
  TPrintDialogValues& DialogValues() { return FValues; }

  // The print command on the label of window. Asked for while a print command runs (from the
  // events a print lets through, a message it shows, a timer), it runs once that one ended, never
  // inside it: the two would share the label's printer and port, the inner one closing the
  // outer's connection. It returns Cancelled then.
  TPrintOutcome Print(TMDIChild& window);
  // The print command without windows (see TUnattendedPrint above); refused (Cancelled) while a
  // print command runs.
  TPrintOutcome PrintWithoutWindows(TMDIChild& window, const TUnattendedPrint& answers);
  // Asks the label's printer to print its last label again; refused (Cancelled) while a print
  // command runs.
  TPrintOutcome RepeatLastLabel(TMDIChild& window);
  // A print command is under way (from its questions to its port's close): what the scale and
  // the print button hand over waits for it, as the print lets events through between labels.
  bool Running() const { return FRunning > 0; }

 private:
  struct TUnderWay;
  int FRunning = 0;
  QPointer<TMDIChild> FAskedMeanwhile;  // the window whose print was asked for while one ran
  TMainForm& FMainForm;
  const IPrintPermission* FPermission = nullptr;
  std::unique_ptr<IPrintQuestions> FQuestions;
  TPrintDialogValues FValues;
};
