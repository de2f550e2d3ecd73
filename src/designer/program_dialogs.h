#pragma once
// The program's own windows opened from the main window: program options, start window and
// about box. Registered with the main window's dialogs at start-up.

#include <QString>

#include "app/ui/print_button_dialogs.h"
#include "app/ui/start_form.h"

class TMainForm;

// restartPrintButton restarts the print-button watcher after its settings were confirmed in
// the options; when empty, the main window's own watcher is stopped and started on the new port.
void InstallProgramDialogs(TMainForm& mainForm, TPrintButtonRestart restartPrintButton = {});

// What the main window does with the start window's choice: a new label (the band wizard is
// not part of the program yet, so it makes a new label too), a label from a template, the
// open command, or the recent file.
void CarryOutStartChoice(TMainForm& mainForm, TStartChoice choice, const QString& recentFile);
