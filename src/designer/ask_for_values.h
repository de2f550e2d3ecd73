#pragma once
// Asking the values of a label's objects marked Ask before a print (the new-values dialog).
//
// Results: 0 when the label has no asked object (nothing is shown and askBeforeEachLabel is
// left as it was); otherwise 1 (OK: the values are in the objects), 2 (Cancel) or 4 (Back:
// return to the previous window). Callers go on printing on 0 and 1, stop on 2. In every case
// but 0, askBeforeEachLabel takes the state of the dialog's "ask before each label" box.
//
// Without a user to ask (see IsNonInteractive) no dialog is shown and the answer is 2: a
// label whose values must be typed is not printed with values nobody saw.

#include "designer/new_values_form.h"

class QWidget;
class TMDIChild;
class TMyIniFile;
class TThermalLabel;

enum TAskResult : int { arNothingToAsk = 0, arOK = 1, arCancel = 2, arBack = kAskBackResult };

// For a label window: its label, with the window's program INI; changed objects repaint.
// showBack shows the Back button (the database window came before); area places the dialog
// at its right edge when the settings ask for that; fromOperatorPanel lets Tab in the last
// row confirm the dialog.
int AskForValues(QWidget* owner, TMDIChild& window, bool showBack, bool& askBeforeEachLabel, const TAskArea& area = {},
                 bool fromOperatorPanel = false);
// The same for a label document without a window (operator mode, tests).
int AskForValues(QWidget* owner, TThermalLabel& label, TMyIniFile* ini, bool showBack, bool& askBeforeEachLabel,
                 const TAskArea& area = {}, bool fromOperatorPanel = false);
