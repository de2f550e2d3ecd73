#pragma once
// The print log: a record per job or label in a text file, a database table, or both, for
// each active source (the program-wide log, the label's own log, the program-wide archive),
// and the print-status file a one-by-one run keeps for an outside observer.
//
// Values reach the database only as bound values, table and column names only quoted by
// the database's own rules: values come from records, asked values and scales.

#include <QString>
#include <QStringList>

class TLogStopGrace;
class TThermalLabel;
struct TSaveToLogValues;
struct TSaveToLogSettings;

// The connection string the print log's database opens with: a string that names no provider
// takes the driver of the settings' protocol ("sqlite-3", "postgresql", "mysql"), joined in the
// string's own form.
QString LogDatabaseConnectionString(const TSaveToLogSettings& settings);

// The label's own log file, when the label names one, may be written: raises EMyException
// naming it when it is no regular file or lies outside the label's and the program's folders
// without the user's consent. Called before anything is printed, so a refused log stops the
// print before a label goes out.
void CheckLabelLogFile(TThermalLabel& label);
// Prepares the label's value lists (SaveToLogValuesList), one for each active source, with
// the names of that source's items.
void InitSaveToLogValuesList(TThermalLabel& label);
// Whether any source logs the label's prints.
bool SaveToLogActive(TThermalLabel& label);
// Fills each active source's list with the values of its own items for this job or label.
void SaveToLog(TThermalLabel& label, int quantity, int copies, int columns, int printResult);
// Writes one record (values: each source's list, as SaveToLog filled it for a label; the print
// run keeps a label's values until the label counts as printed) for each active source from its
// own list: the text line first, then the database row. A record that does not reach a text
// file (something at its name that is no regular file, a full disk: the line goes in whole or
// not at all) or a database (a refused row, a server or a locked SQLite file waited for past the
// stop's grace, log_stop_grace.h) does not undo what was printed: the reasons (connection
// passwords masked) are returned for the caller to report, one for each source the record
// missed, as is an archive that writes to a text file when no file name is given. The archive's
// lines go to the program's print-log file ([SavingToLog] GlobalSettingsFilename): its own
// settings show no file name. Without a grace the label's own stop is asked as it comes.
QStringList SaveToLogWriteToFile(TThermalLabel& label, const TSaveToLogValues& values,
                                 const TLogStopGrace* grace = nullptr);

enum TPrintStatus { psPrinting = 0, psCancelled = 1, psFinished = 2 };
// Three lines (#Quantity, #Time, #Status) appended to the status file when it is switched on
// (with newFile, written as the file's whole content), in one write: a program polling the file
// never reads half of them. Only a regular file is written, never waiting in open() (a named
// pipe nobody reads held the print for ever). Empty when written or off; else why not.
QString UpdatePrintStatusFile(TThermalLabel& label, TPrintStatus status, bool newFile);
