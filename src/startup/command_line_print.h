#pragma once
// What the first command-line argument asks of the run, and the print mode that owns the
// process when it asks for a print: no window is created, every failure and every warning is
// written to the error stream, and the exit status is 0 only when every record printed (3 when
// they printed without objects the label file holds but this program cannot make).

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

class IProgramSettings;
class TMyIniFile;
struct TParameterRecordSettings;

enum class TCommandLineMode {
  Window,    // the designer: no argument, a label to open or a record that only fills
  Print,     // a record with the print flag "D", or a label with a parameter file beside it and
             // no more than a flag
  Operator,  // a panel of the operator window
};

// The mode of the arguments (without the program's own name). An argument naming an existing
// file is never taken for an operator panel, whatever its folder is called.
TCommandLineMode CommandLineMode(const QStringList& arguments, const TParameterRecordSettings& settings);

struct TCommandLinePrintResult {
  int ExitStatus = 1;  // 0 when every record that asked for it printed; 3 when without objects
  // The last line of a parameter file that does not print: the lines before it printed, and
  // the designer is to show the label filled with this line. A file without a line that is
  // not blank fails instead: it leaves nothing to show.
  std::optional<QString> LineToShow;
  // With a line to show: why the first line of the file that is no print record printed
  // nothing, with the form of one that prints and the labels the file printed; told (as a
  // failure) by a run that has no display to show the label on.
  QString LineNotPrinted;
};

// Writes a failure of the print as the one line a calling script reads, in the user's language
// ("verolant: printing from the command line failed: " and the text), without line breaks or
// a password the text carries.
void WriteCommandLinePrintFailure(std::FILE* err, const QString& text);

// The program reads its first argument only (besides Qt's own, which Qt takes away, and the
// --help and --version forms answered before): the others are named in a warning on err, so a
// script that meant them (verolant label.vlx -p my.par) learns that they did nothing.
void WriteIgnoredArgumentsWarning(std::FILE* err, const QStringList& arguments);

// Prints what the argument asks: its own record, or each line of the label's parameter file
// (all but the last without the printer's add-on offset). Writes every failure, and every
// warning of the label's load and of the prints, to err. A failure once the printing began
// says how many labels the printer took before it ("nothing was printed" for none); a stop
// by a signal (stop_signals.h) fails, naming the signal, whatever printed before it.
TCommandLinePrintResult RunCommandLinePrint(const QString& argument, TMyIniFile* iniFile, IProgramSettings* settings,
                                            const QString& userName, std::FILE* err);

// A print that a termination signal stopped while the program started, before it could begin:
// says so on err (naming the signal, nothing printed) and gives the status of a failed print.
int CommandLinePrintStoppedBeforeItBegan(std::FILE* err);
