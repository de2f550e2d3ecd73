#pragma once
// What a press of the hardware print button prints: the current record of the active label
// window, [KestalonPrzycisk] LiczbaEtykiet labels when that section exists, else
// [PrintButton] LabelsQuantity (default 1; a count below 1 is 1), one copy, with the label's graphics in every job.
// It prints through the print command without windows (TDesignerPrinting::PrintWithoutWindows),
// so a user who may not print prints nothing and the port session holds the serial device.
//
// Nothing happens without an active label window that has a printer, and for a TPCL printer
// before the print command has sent a label in this run (that printer needs the label's format
// sent once). A TPCL printer then gets only the values of the label's variable fields and the
// issue of the labels, through the same port session and permission as any print; the dates
// are brought up to date and the label's checks run first. Errors raise to the caller, which
// shows them.

#include "designer/print_command.h"

class TMainForm;
class TMyIniFile;

// The labels one press prints.
int PrintButtonQuantity(const TMyIniFile* ini);

// Runs one press; the outcome of the print, or Cancelled when nothing was there to print.
TPrintOutcome ButtonPrint(TMainForm& mainForm);
