#pragma once
// What an operator's print button does with its label: find or open it, put the button's
// printer and texts into it, ask its values and the quantity, and print it through the main
// window's print command without windows (so the print permission, the label's checks, the
// counters and the port session are the designer's own).
//
// Every step works on the label window the button opened or found: a label that fails to open
// shows its error and prints nothing, and never another window that happens to be active. A
// user who may not print is told so before anything opens.

#include <QRect>
#include <QString>
#include <functional>

class TMainForm;
class TMyIniFile;

struct TOperatorPrintRequest {
  TMyIniFile* Panel = nullptr;
  QString Section;
  QString PanelName;      // the panel argument
  QString ProgramFolder;  // for the after-print program
  QRect QuestionRect;     // where the quantity question goes; empty: the screen's corner
};

// A print button; true when operator mode must end after it (the user is logged out or the
// program closes after printing). printDialog runs the label window's print command (record
// choice and print dialog) instead of the operator's questions.
bool PrintButtonLabel(TMainForm& mainForm, const TOperatorPrintRequest& request, bool printDialog);

// A button of record-choice method 2: the label's own database chooses the records through the
// label's print command; a label without an open table prints as PrintButtonLabel does.
bool PrintDatabaseButtonLabel(TMainForm& mainForm, const TOperatorPrintRequest& request);
