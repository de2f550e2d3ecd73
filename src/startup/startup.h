#pragma once
// Start-up and the end of the run.
//
// The modules prepare themselves in one explicit order (C++ gives static initialisation
// across files no order): InitializeModules before any window, FinalizeModules in reverse
// after the last window closed. The main block between them is RunMainBlock.

#include <QChar>
#include <QString>
#include <QStringList>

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
  QStringList Fields;           // the first argument's fields; empty without arguments
  bool HideMainWindow = false;  // the second field is "D" (any case): print and close
};
// The main block's first look at the arguments (without the program's own name).
TCommandLineFirstLook CommandLineFirstLook(const QStringList& arguments, QChar divider);

class TMainForm;
// A label named by the first field of the first argument opens in the main window; one
// that cannot be opened shows its error and opens no window. Nothing for no argument or
// a print from the command line. True when a label window opened.
bool OpenCommandLineLabel(TMainForm& mainForm, const TCommandLineFirstLook& look);

// The whole program: application object, modules, main block, end. Returns the exit code.
int VerolantMain(int argc, char** argv);
