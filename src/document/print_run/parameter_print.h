#pragma once
// Printing a label file from parameter records with nobody at the screen: the command line's
// record and the lines of a parameter file beside the label. Every failure (a label that does
// not open, a printer without a driver, a port that refuses, a question the run would ask, a
// print error) is thrown as EMyException with its reason; the port is closed on every path.

#include "document/parameter_record.h"
#include "document/print_run/log_stop_grace.h"
#include "document/print_run/print_log_failures.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class IProgramSettings;
class TMyIniFile;
class TPrintRun;
class TThermalLabel;
class TThermalPrinter;

class TParameterPrint {
 public:
  // The print of the label file, which Open opens. iniFile and settings are not owned and may
  // be null (defaults).
  TParameterPrint(const QString& labelFile, TMyIniFile* iniFile, IProgramSettings* settings, const QString& userName);
  // Opens the label file with its printer (VLOPORTNAME overrides the port) and its database;
  // the current record of a bound table is the one printed. A label that does not open, has
  // no usable printer or whose database cannot be read raises EMyException with that reason
  // alone: what the load reported on the way stays in Warnings(), each a message of its own.
  void Open();
  ~TParameterPrint();
  TParameterPrint(const TParameterPrint&) = delete;
  TParameterPrint& operator=(const TParameterPrint&) = delete;

  const TParameterRecordSettings& Settings() const { return FSettings; }
  TThermalLabel& Label() { return *FLabel; }

  // What the document reported while it opened (values it replaced, objects it could not
  // make, a port it refused) and what the prints went without (the peel-off wait of a port
  // that cannot answer, a print log that could not be written), each once, in the order they
  // came.
  QStringList Warnings() const;
  // The label file holds objects this program could not make: its labels print without them.
  bool ObjectsLeftOut() const;

  // Fills the label from the record and prints it when the record asks for it; withAddOn
  // false prints without the cutter, peeler, tear-off, rewinder or applicator offset. The
  // objects' visibility is back as before once a record printed. True when it printed.
  bool PrintRecord(const TParameterRecord& record, bool withAddOn = true);

  // Asked before each record and between labels: true ends the print after the label in
  // progress (the run then fails with the counters standing after the labels sent); a record
  // asked for after the stop prints nothing.
  void SetStopRequest(std::function<bool()> stopRequested);

  // The labels the port took over all records printed so far, also of a record that failed
  // or stopped half-way: what a failure can tell as printed before it.
  qint64 LabelsPrinted() const { return FLabelsPrinted; }

  // Keeps the printer's port open, in one batch, from now until EndKeptPort or until this
  // object ends, so the records of one parameter file reach the printer as one stream (a file
  // port would otherwise keep only the last record's job) and the system printer makes one
  // document of them (PDF files named by the millisecond would otherwise overwrite each other
  // when records print faster than that). A print that fails half-way still ends the batch:
  // the document keeps the pages that printed.
  void KeepPortOpen();
  // Ends the batch (a system printer's document is finished) and closes the port kept open;
  // raises what fails there. Nothing when no port is kept open.
  void EndKeptPort();
  // The same after a record failed: the printer's confirmation of the records before still
  // decides how many of their labels printed (a stop gives up what it holds) and logs them;
  // what fails here is not raised, the record's failure is the one told.
  void EndKeptPortAfterFailure();

  // The parameter file of a label: its name with the extension ".par", in its folder.
  static QString ParameterFileOf(const QString& labelFile);

 private:
  void PrintFilled(int quantity);
  // A run without windows cannot wait for a peeled label that the open port cannot report:
  // the printer skips the wait and the warnings say why.
  void SkipPeelOffWaitNobodyCanEnd(TThermalPrinter& printer);
  // The label file keeps the counters after each print ([Parameters] SaveLabelAfterPrint:
  // always, or when a counter keeps its value); with "always" the label is saved whole too.
  bool SavesAfterPrint() const;
  void SaveAfterPrint();
  // Values of the record that fill no object (the program INI maps none of the label's objects
  // to their positions) are dropped: a warning names them, and where the map is set.
  void WarnOfValuesFillingNothing(const TParameterRecord& record);
  // Keeps a warning for Warnings(), unless it is kept already.
  void Warn(const QString& warning);
  // What the run's print log could not write, told with the warnings after the whole file,
  // each reason once with the labels it left out over all records.
  void KeepLogErrors(const TPrintRun& run);

  struct TOpenPort;
  QString FLabelFile;
  TMyIniFile* FIni;
  TParameterRecordSettings FSettings;
  std::unique_ptr<TThermalLabel> FLabel;
  QStringList FWarnings;
  TLogFailures FLogFailures;
  std::optional<TLogStopGrace> FLogStopGrace;  // shared by the runs of the records, once open
  qint64 FLabelsPrinted = 0;
  std::unique_ptr<TOpenPort> FKeptPort;  // declared after the label: closes before it goes
};
