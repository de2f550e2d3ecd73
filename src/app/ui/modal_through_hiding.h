#pragma once
// A modal run of a dialog that may hide in between. QDialog::exec() ends as soon as its dialog
// hides, so a window that steps aside while it prints (and shows again for the next record)
// would lose its run at the first print. This run ends only when the dialog is done (accept,
// reject, done) or the thread's event loops are told to end (a termination signal).

class QDialog;

// Shows the dialog application-modal and waits until it is done; returns its result.
int ExecSurvivingHide(QDialog& dialog);
