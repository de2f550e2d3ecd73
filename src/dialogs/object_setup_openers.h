#pragma once
// The openers of the object property dialogs: each fills its kind's dialog from the object,
// shows it and, on OK, writes the answers back. They are registered per object kind with the
// designer at start-up.

class TDesignerDialogs;
class TMDIChild;
struct TSetupLabelFacts;

// The label window's size and colour support as the dialogs need them (none without a window).
TSetupLabelFacts SetupLabelFactsOf(const TMDIChild* window);

// Registers the dialogs of the kinds built so far: rectangles, lines, printer-font texts and counters, date/time
// texts, TrueType and rich texts, barcodes and RFID tags.
void RegisterObjectSetupDialogs(TDesignerDialogs& dialogs);
