#pragma once
// Printing chosen records, the work that needs no window: which label files a button names,
// which records of a label's table the operator chose, and whether a printer still holds a label.
//
// Values chosen in the window are compared with the label's rows in memory or travel as bound
// parameters: they never become SQL text.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "document/data_sources/sql_condition.h"
#include "printers/printer_models.h"

class IStatusChannel;
class TLabelDataSet;
class TThermalPrinter;

// The label names of a button: split at the first character of delimiter (empty: "|"); only
// that character separates names, blanks do not. Empty names are dropped.
QStringList SplitLabelNames(const QString& names, const QString& delimiter);

// The file names to look for, in order, for a label name of a button. A name whose extension
// is ".vlx", ".vlt" or ".xml" (in any letter case) is looked for as it is; any other name gets
// the first extension of the program's default format and, when that file is not found, the
// second. defaultLabelFileFormat is [Settings] DefaultLabelFileFormat: 3 puts ".vlx" first.
QStringList LabelFileCandidates(const QString& labelName, int defaultLabelFileFormat);

// The numbers (from 1, in table order) of the records of table whose fields equal every key.
// A number is compared as a number with a number or a text that reads as one; anything else is
// compared as text, exactly. Throws EMyException naming a field the table lacks.
QList<int> MatchingRecords(const TLabelDataSet& table, const QList<TFieldValue>& keys);

// The records of table for each chosen key set, in the order the sets come, each record once.
// allMatching takes every record a key set finds; otherwise only its first.
QList<int> ChosenRecordNumbers(const TLabelDataSet& table, const QList<QList<TFieldValue>>& chosenKeys,
                               bool allMatching);

// The program-wide head heat and print speed ([Settings] GlobalHeat / GlobalSpeed) as a print
// of chosen records gives them to its labels. The stored heat value counts from 1 where the
// label's heat is one less; a value that would fall below 0 gives 0. The stored speed is taken
// as a byte (its lowest eight bits), and a byte above 34 prints at speed 3.
int GlobalHeadHeat(int globalHeatValue);
TPrintSpeed GlobalPrintSpeed(int globalSpeedValue);

// Asks the printer, in its own status language, whether a printed label still waits to be
// taken. The answer is the device's and untrusted: a label waiting, a paused printer or an
// answer that cannot be read say yes; no answer, or a model without a status language, say no.
bool StatusReportsWaitingLabel(IStatusChannel& channel, TPrinters model);
// The same over the printer's own port, opened and closed around the question (under the
// printer's session). A port without a status channel (a file, a spooler queue) says no.
bool PrinterReportsStatus(TThermalPrinter& printer);
