#pragma once
// The main window's start-database command: the database grid window on a table of its own
// ([DatabaseSettings] StartDatabase and StartTable, or one the user chooses). Its Print button
// prints the label the chosen record names, for that record, in a quantity the user types; the
// customer buttons print the customer's box and product labels. The window shows again after
// each print, until it is closed.

#include <functional>

class TDesignerDialogs;
class TMainForm;
class TStartDatabasePrinter;
class TViewDatabaseForm;

// What the command asks besides the grid window; the real boxes by default.
struct TStartDatabaseRun {
  // Shows the window modally and gives its result (tests drive it).
  std::function<int(TViewDatabaseForm&)> Exec;
  // Adjusts the window before it opens (tests answer its file and table questions).
  std::function<void(TViewDatabaseForm&)> Prepare;
};

// Runs the command; false when no database was opened. printer keeps the label windows its
// prints opened from one run to the next.
bool RunStartDatabase(TMainForm& mainForm, TDesignerDialogs& dialogs, TStartDatabasePrinter& printer,
                      const TStartDatabaseRun& run = {});

// Registers the command (TDesignerDialog::StartDatabase) with the designer.
void RegisterStartDatabaseCommand(TDesignerDialogs& dialogs);
