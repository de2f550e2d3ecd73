#pragma once
// The defined-printers command of the main window, of a label window and of the label
// options dialog: shows the defined-printers window on the settings object's list.
//
// The printer shown first is the one named on the way in, else the label window's own; the
// name of the printer selected at closing comes back. Called from a label window without a
// name, the label switches to that printer. Open labels whose printer was deleted are bound
// again (same model and port, else a temporary printer) before that printer is freed.

class TDesignerDialogs;
class TMainForm;

// Registers the window as TDesignerDialog::PrinterOptions.
void RegisterPrinterOptionsDialog(TDesignerDialogs& dialogs, TMainForm& mainForm);
