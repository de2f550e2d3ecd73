#pragma once
// The label options command of a label window: fills the label options dialog from the
// window, shows it and applies the answers on OK.
//
// With no defined printer and the printer options dialog registered, the user is asked
// whether to define one; on Yes that dialog opens on the new printer first. Otherwise the
// label options list the label's own printer, and OK keeps it (a new label then stays for
// good, as one put on a defined printer does). The answer is true on OK with a printer
// chosen; the label window closes a new label on false (its options were cancelled).

class TDesignerDialogs;

// Registers the dialog as TDesignerDialog::LabelOptions; the pages registered with
// RegisterLabelOptionsPage, then or later, join it.
void RegisterLabelOptionsDialog(TDesignerDialogs& dialogs);
