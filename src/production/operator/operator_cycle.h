#pragma once
// Operator mode as a loop over panels, without windows: the panel argument names the first
// panel; each pass shows one panel file and acts on the button pressed there (a sub-panel, back,
// close all, a program to run, a label to print). The windows, the printing and the messages
// are the host's (IOperatorPanelHost), so the loop runs the same under a test's host.
//
// Panel files. An argument with a folder part names the panel file in that folder; one without
// is looked for beside the program INI. The file is the argument with ".ini" appended (a panel
// "Line.2" lies in operatorLine.2.ini; an argument ending in ".ini" is the file itself); when
// that file is missing and the argument has another extension, the extension gives way to
// ".ini" (operatorA.txt opens operatorA.ini). When the exact file is missing, a file of the
// folder whose name matches without regard to letter case is taken (shortcuts from other
// systems spell "OperatorPacking" for operatorPacking.ini). A sub-panel opens from the folder
// of the panel that names it, always as "operator" + its name + ".ini"; a name that could leave
// that folder is refused with a message and the panel stays. A panel file that is missing or
// holds no section is named in a warning and not shown: the cycle goes back as the close box
// does (from the first panel, operator mode ends).

#include <QString>
#include <functional>

class TMyIniFile;

// The operator window's place as fractions of the work area, read from the first panel.
struct TOperatorPlace {
  double Left = 0;
  double Top = 0;
  double Width = 1;
  double Height = 1;
};

// How a print button chooses what it prints.
enum class TPrintButtonRoute {
  Plain,          // the button's label, asked and printed at once
  PrintDialog,    // the label's own database through the label window's print command
  OwnDatabase,    // method 2: the label's own database, records chosen by its print command
  RecordWindow,   // methods 0, 1 and 3: the record window of the button's database
  BadDefinition,  // an active database whose definition cannot be used
};

struct TPanelButton;
// The route of a print button (ButtonType other than 2, or ButtonAction 3). The button's data
// file is found as the record window finds it (ButtonDataFilePath with resolve).
TPrintButtonRoute RouteOfPrintButton(const TPanelButton& button,
                                     const std::function<QString(const QString&)>& resolve = {});

class IOperatorPanelHost {
 public:
  virtual ~IOperatorPanelHost() = default;
  // Shows the panel until a button is pressed or the window is closed; returns the pressed
  // button's section, empty when closed. autostartButton, when not empty, is pressed by itself
  // once the panel shows.
  virtual QString ShowPanel(TMyIniFile& panel, const TOperatorPlace& place, const QString& autostartButton) = 0;
  // A warning for the operator; the panel stays.
  virtual void ShowWarning(const QString& text) = 0;
  // Runs the button's ExecuteFile (see after_print_program.h).
  virtual void RunProgram(const TMyIniFile& panel, const QString& section) = 0;
  // Prints a print button by its route; true when operator mode must end after it (the user
  // is to be logged out or the program closed).
  virtual bool PrintButton(TMyIniFile& panel, const QString& section, TPrintButtonRoute route,
                           const QString& panelArgument, bool autostarted) = 0;
  // The translated name of the default panel ("Default").
  virtual QString DefaultPanelText() const = 0;
  // True once the program is asked to end (a termination signal): the loop stops.
  virtual bool StopRequested() const { return false; }
  // The database folder's search for a data file that is not where a button names it: another
  // path of the same name, or nothing.
  virtual QString FindDataFile(const QString&) const { return QString(); }
};

// The file a panel argument opens (see above); folderOfProgramIni serves arguments without a
// folder part.
QString PanelFileOfArgument(const QString& argument, const QString& folderOfProgramIni);

// Runs operator mode from the argument ("operatorLine1", "operatorLine1;Button2x3",
// "/panels/operatorA") until the operator leaves the first panel, closes all panels or a
// print ends the mode. False when not even the first panel could be shown (its file missing,
// not a file, or without a section): operator mode then did nothing it was asked to.
bool RunOperatorCycle(const QString& argument, const QString& folderOfProgramIni, IOperatorPanelHost& host);
