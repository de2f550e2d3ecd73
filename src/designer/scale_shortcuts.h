#pragma once
// The main window's production shortcuts for a scale: F10 weighs on the active label's scale
// and prints the weight, F12 prints the summary label of the weighing series. Both do nothing
// without an active label window; their errors go to the main window's Guarded (shown, and
// written to the error log by the core).

#include <QString>

class TMainForm;
class TMyIniFile;

// Connects the main window's commands "WeighingAction" (F10) and "PrintSummaryLabelAction"
// (F12).
void InstallScaleShortcuts(TMainForm& mainForm);

// F10 on the active label window.
void WeighingActionExecute(TMainForm& mainForm);

// The summary label's file: [Scales] SummaryLabel (default "zbiorcza.vlt") when it exists,
// else the file of that name in the default labels folder; empty when neither exists.
QString SummaryLabelFile(const TMyIniFile* ini, const QString& defaultLabelsFolder);

// F12: opens the summary label, prints it with the active window's sums, closes it and sets
// that window's sums to 0. False when nothing was printed (no window, no summary file).
bool PrintSummaryLabelActionExecute(TMainForm& mainForm);
