#pragma once
// Start-up and the end of the run.
//
// The modules prepare themselves in one explicit order (C++ gives static initialisation
// across files no order): InitializeModules before any window, FinalizeModules in reverse
// after the last window closed. The main block between them is RunMainBlock.

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "app/users/login.h"    // TLoggedInUser
#include "base/shared_types.h"  // TWhereParams

// The user-interface hooks of the core, the shared tables, then the settings object (which
// finds the installation key and the INI file, loads the language and reads the settings).
void InitializeModules();
// Frees the settings object, which writes the program INI file.
void FinalizeModules();

// The separator of command-line records: the first character of [Parameters] DividingChar;
// ";" when the setting is empty.
QChar DividingCharOf(const QString& setting);

// Splits a record at the separator; double quotes group text that contains it (a doubled
// quote inside them is one quote) and are removed.
QStringList SplitParameterRecord(const QString& record, QChar divider);

struct TCommandLineFirstLook {
  QString Argument;             // the first argument as it was given
  QStringList Fields;           // the first argument's fields; empty without arguments
  bool HideMainWindow = false;  // the second field is "D" (any case): print and close
};
// The main block's first look at the arguments (without the program's own name).
TCommandLineFirstLook CommandLineFirstLook(const QStringList& arguments, QChar divider);

class TMainForm;
// A label named by the first field of the first argument opens in the main window; one
// that cannot be opened shows its error and opens no window. Nothing for no argument or
// a print from the command line. A record of more than two fields whose print flag is not
// "D" then fills the label's objects with its values. True when a label window opened.
bool OpenCommandLineLabel(TMainForm& mainForm, const TCommandLineFirstLook& look);

// Fills the active label window from a record that does not print: the objects show its
// values, an empty value or one blank hides its object. A value that cannot be read (a bad
// Unicode escape) shows its error and changes nothing. True when the record filled the label.
bool FillActiveLabelFromRecord(TMainForm& mainForm, const QString& record, TWhereParams where);

// The designer's start once its main window stands: the login (false when it was cancelled:
// the program ends), the last label when [Settings] OpenLastLabel asks for it, then the label
// of the command line. lineToShow is the last line of a parameter file that only fills (the
// lines before it printed): the label shows its values. loggedIn is the user who logged in
// for that print: the designer goes on with that user and asks no second login.
bool StartDesigner(TMainForm& mainForm, const TCommandLineFirstLook& look, const QString& lineToShow = {},
                   const std::optional<TLoggedInUser>& loggedIn = std::nullopt);

// Operator mode's start once its main window stands: the login when users are in use, then the
// panels of the argument until the operator leaves them. The printer monitor and the print
// button are not started. With users in use on a platform that shows nothing (noScreen) no
// login can be answered: that is said on err and the status is 1. Returns the run's exit
// status when it ends here (a cancelled login, the panels left, a termination signal); nothing
// while a printing user's after-print action keeps the main window and the event loop is to run.
std::optional<int> StartOperatorMode(TMainForm& mainForm, const QString& argument, bool noScreen, std::FILE* err);

// The whole program: application object, modules, main block, end. Returns the exit code.
int VerolantMain(int argc, char** argv);
