#include "document/print_run/parameter_print.h"

#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "base/joined_clauses.h"
#include "base/my_exception.h"
#include "document/label_database.h"
#include "document/label_file_io.h"
#include "document/print_run/job_name.h"
#include "document/print_run/label_file_counters.h"
#include "document/print_run/label_file_return.h"
#include "document/print_run/print_counters.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "platform/regular_file_open.h"
#include "printers/peel_off/peel_off_wait.h"
#include "printers/ports/printer_port.h"
#include "printers/thermal_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

// The port closes on every way out of a print, an exception included. A port kept open for
// several records also holds one batch over them, which ends first: a system printer's
// document keeps the pages that printed.
struct TParameterPrint::TOpenPort {
  TOpenPort(TThermalLabel& label, bool batch) : Printer(*label.ThPrinter()), Batch(batch) {
    // A stop reaches the open already: a connect to a printer that does not answer waits.
    Printer.Port().SetStopRequest(PrintStopRequest(label));
    Printer.OpenPort();
    if (Batch) Printer.StartBatch();
  }
  ~TOpenPort() {
    try {
      if (Batch) Printer.FinishBatch();
    } catch (...) {
      // The print's own error is the one the caller learns about.
    }
    try {
      Printer.ClosePort();
    } catch (...) {
    }
  }
  // Ends the batch and closes the port, raising what fails.
  void End() {
    if (Batch) {
      Batch = false;
      Printer.FinishBatch();
    }
    Printer.ClosePort();
  }
  TOpenPort(const TOpenPort&) = delete;
  TOpenPort& operator=(const TOpenPort&) = delete;
  TThermalPrinter& Printer;
  bool Batch;
};

namespace {

const QString kParameterSettingsSection = QStringLiteral("Settings");

// The add-on offset of the label's printer, put back whatever happens.
struct TKeptAddOn {
  TKeptAddOn(TThermalLabel& label, bool withAddOn) : Label(label), Kept(label.ActiveAddOn()), Changed(!withAddOn) {
    if (Changed) Label.SetActivePrinterOffset(addNone);
  }
  ~TKeptAddOn() {
    if (Changed) Label.SetActivePrinterOffset(Kept);
  }
  TKeptAddOn(const TKeptAddOn&) = delete;
  TKeptAddOn& operator=(const TKeptAddOn&) = delete;
  TThermalLabel& Label;
  TAddOns Kept;
  bool Changed;
};

}  // namespace

TParameterPrint::TParameterPrint(const QString& labelFile, TMyIniFile* iniFile, IProgramSettings* settings,
                                 const QString& userName)
    : FLabelFile(labelFile), FIni(iniFile), FSettings(TParameterRecordSettings::FromIni(iniFile)) {
  const TMyApplication* app = dynamic_cast<const TMyApplication*>(settings);
  FLabel = std::make_unique<TThermalLabel>(app ? app->LastPrinter : DefaultLastPrinter, iniFile, userName, settings);
  FLabel->SetProcShowErrors([this](const QStringList& errors) {
    for (const QString& error : errors) Warn(error);
  });
  // Nobody is there to agree to a file the label names as its port.
  FLabel->SetPortFileConsent([](const QString&, TPortFileEffect) { return false; });
  FLabel->FName = labelFile;
}

void TParameterPrint::Open() {
  const QString& labelFile = FLabelFile;
  // Missing, empty or something else this moment (an editor's save renames the old file away,
  // a share drops for a second, a named pipe or a folder put there meanwhile): looked for again
  // as a station's print does, by its kind alone (a named pipe is never opened: its reader
  // waits for a writer, or takes another program's bytes), then the print fails naming the
  // file and what stands there. An empty file that stays so is left to the load, which says why
  // it is no label.
  if (!LabelFileInPlace(labelFile) &&
      !LabelFileCameBack(labelFile, std::chrono::steady_clock::now() + LabelFileReturnWait, FLabel->FStopRequested)) {
    const TFileKind kind = FileKindAt(labelFile);
    if (kind == TFileKind::Missing)
      throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strParLabelFileMissing")), {labelFile}));
    if (!QFileInfo(labelFile).isFile()) throw EMyException(NotRegularFileText(labelFile, kind));
  }
  // A label whose data cannot be read must not print its stored texts in their place: the
  // database's failure ends the print (closing the label), it is not answered by going on.
  QString databaseFailure;
  TLabelDatabaseServices& services = FLabel->Database().Services();
  services.ShowDatabaseError = [&databaseFailure](const QString& message, const QString&) {
    if (databaseFailure.isEmpty()) databaseFailure = message;
    return 2;
  };
  services.ShowWarning = [&databaseFailure](const QString&, const QString& text) {
    if (databaseFailure.isEmpty()) databaseFailure = text;
  };
  struct TServicesBack {
    TLabelDatabaseServices& Services;
    ~TServicesBack() {
      Services.ShowDatabaseError = nullptr;
      Services.ShowWarning = nullptr;
    }
  } servicesBack{services};
  const bool loaded = LoadLabel(*FLabel, labelFile, TLoadOptions{});
  if (!databaseFailure.isEmpty())
    throw EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strParLabelDatabaseUnreadable")), {labelFile, databaseFailure}));
  if (!loaded) throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strParLabelNotOpened")), {labelFile}));
  if (!FLabel->ThPrinter())
    throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strParLabelNoPrinter")), {labelFile}));
}

TParameterPrint::~TParameterPrint() = default;

bool TParameterPrint::ObjectsLeftOut() const { return FLabel->FObjectsLeftOut > 0; }

void TParameterPrint::KeepPortOpen() {
  if (!FKeptPort) FKeptPort = std::make_unique<TOpenPort>(*FLabel, true);
}

void TParameterPrint::EndKeptPort() {
  if (!FKeptPort) return;
  const std::unique_ptr<TOpenPort> port = std::move(FKeptPort);
  // The records went out without waiting for the printer: its confirmation comes here. The
  // labels it never took are taken off what the records counted, as their numbers are taken
  // back.
  TPrintRun run(*FLabel);
  if (FLogStopGrace) run.ShareLogStopGrace(*FLogStopGrace);
  try {
    run.ConfirmSent();
  } catch (...) {
    FLabelsPrinted += run.LabelsSent();
    KeepLogErrors(run);
    throw;
  }
  KeepLogErrors(run);
  port->End();
}

void TParameterPrint::EndKeptPortAfterFailure() {
  try {
    EndKeptPort();
  } catch (const std::exception&) {
    // The counters went back to what the printer took; the record's failure is told.
  }
}

bool TParameterPrint::PrintRecord(const TParameterRecord& record, bool withAddOn) {
  // A stop asked for before the record began (while the label opened, say) sends none of it:
  // a job the printer repeats has no place between its labels for the run to stop at.
  if (record.Print && FLabel->FStopRequested && FLabel->FStopRequested())
    throw EMyException(GetLangText(QStringLiteral("strParPrintStopped")));
  TLabelVisibility visibility(*FLabel);
  // A label saved after its prints keeps its counters in its file, which other processes may
  // print at the same time: this record's numbers are taken from the file and written there
  // advanced before its labels go out, under the file's lock, which goes while they print; a
  // print that ends short writes back what it sent.
  std::optional<TLabelFileCounterBatch> counters;
  if (record.Print && SavesAfterPrint()) {
    counters.emplace(*FLabel);
    counters->Reserve(record.Quantity, GetLangText(QStringLiteral("strParCountersNotSavedLabelsNotSent")));
  }
  try {
    FillLabelFromRecord(*FLabel, record, FSettings);
    WarnOfValuesFillingNothing(record);
    QStringList failures;
    FLabel->UpdateValues(false, &failures);
    if (!failures.isEmpty()) throw EMyException(JoinedClauses(failures));
    if (!record.Print) return false;
    TKeptAddOn addOn(*FLabel, withAddOn);
    PrintFilled(record.Quantity);
  } catch (const EPortWriteError& e) {
    // The run put the counters after the labels the printer took; a label it took a part of
    // while the port failed keeps its numbers used.
    if (counters) counters->SettleAfterPortFailure(e.Unconfirmed());
    throw;
  } catch (...) {
    // The counters stand where the labels that went out left them: saved so, the next print
    // goes on from there, neither repeating nor skipping a number.
    if (counters) counters->Settle();
    throw;
  }
  visibility.Restore();
  FLabel->FDontAskForSave = true;
  if (counters) {
    QString reason;
    switch (counters->Settle(&reason)) {
      case TFileCountersSettled::Saved:
        break;
      case TFileCountersSettled::SavedThenReplaced:
        throw EMyException(reason);  // says itself that the counters were saved
      case TFileCountersSettled::NotSaved:
        throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strParCountersNotSavedAfterPrint")), {reason}));
    }
  }
  SaveAfterPrint();
  return true;
}

void TParameterPrint::SetStopRequest(std::function<bool()> stopRequested) {
  FLabel->FStopRequested = std::move(stopRequested);
}

void TParameterPrint::PrintFilled(int quantity) {
  TThermalLabel& label = *FLabel;
  label.FPrintQuantity = quantity;
  SetJobPrintName(label, *label.ThPrinter());
  SetJobMemoryModules(label, *label.ThPrinter(), false);
  if (FIni && FIni->ReadBool(kParameterSettingsSection, QStringLiteral("GlobalHeat"), false))
    label.FHeadHeat = FIni->ReadInteger(kParameterSettingsSection, QStringLiteral("GlobalHeatValue"), 15);
  if (FIni && FIni->ReadBool(kParameterSettingsSection, QStringLiteral("GlobalSpeed"), false))
    label.FPrintSpeed = FIni->ReadInteger(kParameterSettingsSection, QStringLiteral("GlobalSpeedValue"), spd3in);

  TPrintRun run(label);
  if (!FLogStopGrace) FLogStopGrace.emplace(PrintStopRequest(label));
  run.ShareLogStopGrace(*FLogStopGrace);
  if (FKeptPort) run.LeaveConfirmationToCaller();  // EndKeptPort confirms the records' labels
  // Told with the other warnings after the whole file, once, not once for every record.
  run.LeaveLogErrorsToCaller();
  // A question would wait for nobody: the run stops and says what it would have asked.
  QString question;
  run.SetQuestionHandler([&question](const TMessageFormRequest& q) {
    question = q.Text;
    return 2;
  });
  run.CheckSomeThings();
  TPrintRequest request;
  request.RecordsRange = rrCurrent;
  request.DesiredQuantity = quantity;
  request.SendBitmaps = true;
  int result = prDone;
  try {
    std::optional<TOpenPort> port;
    if (!FKeptPort) port.emplace(label, false);
    SkipPeelOffWaitNobodyCanEnd(*label.ThPrinter());
    if (FKeptPort) {
      // The batch of the kept port spans the records.
      result = run.Print(request);
    } else {
      // A system printer sends its last, partly filled sheet only when the batch ends.
      label.ThPrinter()->StartBatch();
      result = run.Print(request);
      label.ThPrinter()->FinishBatch();
    }
  } catch (...) {
    FLabelsPrinted += run.LabelsSent();
    KeepLogErrors(run);
    throw;
  }
  FLabelsPrinted += run.LabelsSent();
  KeepLogErrors(run);
  if (result != prDone)
    throw EMyException(question.isEmpty()
                           ? GetLangText(QStringLiteral("strParPrintStopped"))
                           : FillPlaceholders(GetLangText(QStringLiteral("strParPrintStoppedAtQuestion")), {question}));
}

void TParameterPrint::SkipPeelOffWaitNobodyCanEnd(TThermalPrinter& printer) {
  printer.SkipPeelOffWait = false;
  if (!printer.PeelOffWaitAsked()) return;
  const QString reason = PeelOffStatusUnavailable(printer.Port(), printer.Model());
  if (reason.isEmpty()) return;
  printer.SkipPeelOffWait = true;
  const QString warning = FillPlaceholders(GetLangText(QStringLiteral("strParNoPeelOffWait")), {reason});
  Warn(warning);
}

void TParameterPrint::KeepLogErrors(const TPrintRun& run) { FLogFailures.Add(run.LogFailures()); }

QStringList TParameterPrint::Warnings() const {
  QStringList warnings = FWarnings;
  for (const QString& failure : FLogFailures.Told())
    warnings << GetLangText(QStringLiteral("strPrintLogNotWritten")) + u' ' + failure;
  return warnings;
}

void TParameterPrint::WarnOfValuesFillingNothing(const TParameterRecord& record) {
  const QString warning =
      ValuesFillingNothingWarning(*FLabel, record, FSettings, FLabelFile, FIni ? FIni->FileName() : QString());
  if (!warning.isEmpty()) Warn(warning);
}

void TParameterPrint::Warn(const QString& warning) {
  if (!FWarnings.contains(warning)) FWarnings << warning;
}

bool TParameterPrint::SavesAfterPrint() const {
  const int rule = FIni ? FIni->ReadInteger(QStringLiteral("Parameters"), QStringLiteral("SaveLabelAfterPrint"), 1) : 1;
  return rule == 0 || (rule == 1 && FLabel->HasCounterWithSaveValue());
}

void TParameterPrint::SaveAfterPrint() {
  // The counters are in the file already; a label saved whole after each print keeps the
  // values its file holds now for the counters (another print may have gone on from them).
  const int rule = FIni ? FIni->ReadInteger(QStringLiteral("Parameters"), QStringLiteral("SaveLabelAfterPrint"), 1) : 1;
  if (rule != 0) return;
  QString reason;
  if (!SaveLabelKeepingFileCounters(*FLabel, &reason))
    throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strParLabelNotSavedAfterPrint")), {reason}));
}

QString TParameterPrint::ParameterFileOf(const QString& labelFile) {
  const QFileInfo info(labelFile);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".par"));
}
