#pragma once
// Printing the records an operator chose in the record window of a database button: every
// label the button names is found or opened, bound to the chosen records and printed through
// the main window's print command without windows (the print permission, the label's checks,
// the job name, the counters and the printer session with its batch stay the command's, so
// every batch started is finished, and a system printer's last sheet reaches its document).
//
// What the operator is asked: the confirmation (or the quantity and printer question of a
// button with BaseConfirmPrinting) and the label's own asked values. A label that cannot be
// found, opened or bound is reported by its name and the others still print. Only the label
// windows this print opened are closed afterwards; a label the user had open stays. The
// after-print program runs only when a label was sent.

#include "production/records/chosen_records.h"

class TMainForm;

// The record window hides while this runs and shows again afterwards unless the result closes
// it. chosen.Panel must be set.
TChosenRecordsResult PrintChosenRecords(TMainForm& mainForm, const TChosenRecords& chosen);
