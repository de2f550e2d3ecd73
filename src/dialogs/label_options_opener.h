#pragma once
// The label options command of a label window: fills the label options dialog from the
// window, shows it and applies the answers on OK.
//
// With no defined printer the user is asked whether to define one; on Yes the printer
// options dialog (when registered) opens on the new printer first. Otherwise the dialog
// lists the label's own printer, and OK keeps it. The answer is true on OK with a printer
// chosen; the label window closes a new label on false (its options were cancelled).

class TDesignerDialogs;

// Registers the dialog as TDesignerDialog::LabelOptions; the pages registered with
// RegisterLabelOptionsPage, then or later, join it.
void RegisterLabelOptionsDialog(TDesignerDialogs& dialogs);
