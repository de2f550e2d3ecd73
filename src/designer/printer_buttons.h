#pragma once
// The main window's six printer buttons (Reset, Pause, Feed, Stop, Test, Cut): each sends its
// command (printers/printer_control.h) to the printer of the active label window at once. A
// button is enabled while a label window is active whose printer's family has the command;
// after a reset went out every open label counts as not printed yet.

class TMainForm;

void ConnectPrinterButtons(TMainForm& main);
void UpdatePrinterButtons(TMainForm& main);
