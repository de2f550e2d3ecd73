#pragma once
// What a printer's status answer says about the label it printed last, in each status
// language the peel-off wait speaks. Answers come from the device and are untrusted: a short,
// long or garbled answer is read as "ask again", never past its end.

#include "printers/printer_models.h"

#include <QByteArray>

// The status language a model is asked in; None: the model is never asked.
enum class TStatusLanguage { None, ZplHostStatus, DplStatus, TsplStatus };

// First match of the ZPL II family (the Zebra-compatible models), the Citizen DPL models and
// the TSC models.
TStatusLanguage StatusLanguageOf(TPrinters model);

// Every answer but Taken is followed by a pause before the next question: a printer that
// answers at once must not be asked a thousand times a second.
enum class TPeelOffVerdict {
  Taken,       // no printed label waits: the next one may go
  Waiting,     // a label waits, or the printer is busy
  Paused,      // the printer says it is paused
  Unreadable,  // an answer that says nothing readable (garbage, cut short, empty)
  NoAnswer,    // nothing came before the channel's timeout (only the question itself says so)
};

// The ZPL II host status (~HS): line 1 carries the pause flag at its 23rd character, line 2
// the label-waiting flag at its 18th and the labels remaining in the batch at its 20th to
// 27th (lines begin with STX; characters counted from 1). The R110PAX4 print engine has no
// label-waiting flag: a count of 0 is enough.
TPeelOffVerdict ZplHostStatusVerdict(const QByteArray& line1, const QByteArray& line2, TPrinters model);
// DPL SOH "A": eight "N" in a row mean no label waits; the answer is eight flags "Y" or "N",
// so one without eight of them in a row is unreadable.
TPeelOffVerdict DplStatusVerdict(const QByteArray& answer);
// TSPL ESC "!S": "@@@@" means no label waits.
TPeelOffVerdict TsplStatusVerdict(const QByteArray& answer);
