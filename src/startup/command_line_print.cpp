#include "startup/command_line_print.h"

#include "app/language.h"
#include "app/ui/termination_signals.h"
#include "base/credential_mask.h"
#include "base/my_exception.h"
#include "base/print_not_begun.h"
#include "document/data_sources/connection_string.h"
#include "document/parameter_record.h"
#include "document/print_run/labels_printed_text.h"
#include "document/print_run/parameter_file_lines.h"
#include "document/print_run/parameter_print.h"
#include "document/thermal_label.h"
#include "printers/ports/cups_queue.h"
#include "startup/port_override_check.h"
#include "startup/stop_signals.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kPrintedWithoutObjects = 3;

// A message as one line of the error stream: a script reads one message per line, so line
// breaks inside a message (a database driver's text, say) become spaces; and never a password
// a connection string in the message carries, as logs keep the stream.
QByteArray OneLine(const QString& text) {
  QString line = MaskCredentials(text);
  line.replace(QLatin1String("\r\n"), QLatin1String(" "));
  line.replace(u'\n', u' ');
  line.replace(u'\r', u' ');
  return line.toLocal8Bit();
}

void WriteWarnings(std::FILE* err, const TParameterPrint* print) {
  if (!print) return;
  for (const QString& warning : print->Warnings())
    std::fprintf(err, "verolant: %s\n",
                 OneLine(FillPlaceholders(GetLangText(QStringLiteral("strCmdPrintWarning")), {warning})).constData());
  std::fflush(err);
}

// "the print was stopped by SIGTERM ..."
QString StoppedBySignal(int signal) {
  return FillPlaceholders(GetLangText(QStringLiteral("strCmdPrintStoppedBySignal")), {TStopSignals::Name(signal)});
}

// A label that printed without some of its objects did not print what it shows.
int SuccessStatus(const TParameterPrint& print) { return print.ObjectsLeftOut() ? kPrintedWithoutObjects : 0; }

QString LabelFieldOf(const QString& argument, const TParameterRecordSettings& settings) {
  const QStringList fields = SplitRecordFields(argument, settings, false);
  return fields.isEmpty() ? QString() : fields.first().trimmed();
}

bool IsExistingFile(const QString& name) { return !name.isEmpty() && QFileInfo(name).isFile(); }

// A record whose print flag is "D" prints itself, the label's parameter file aside.
bool PrintsOwnRecord(const QStringList& fields) {
  return fields.size() >= 2 && fields.at(1).trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
}

struct TParameterFileVerdict {
  qsizetype LineCount = 0;        // lines up to the last that is not blank; 0 for a file of none
  qsizetype LastRecordLine = -1;  // the last line that holds a record, -1 for none
  bool LastRecordPrints = false;
  qsizetype FirstNotPrinting = -1;  // the first line that is not blank and no print record
  QString LastLine;                 // the text of the last line that is not blank
  TParameterFileStamp Stamp;        // the file checked, which the print must read again unchanged
};

// Decodes every line of a parameter file and keeps only what the print needs to know; the
// first bad line is thrown through lineError.
template <class LineError>
TParameterFileVerdict CheckParameterFile(const QString& fileName, const TParameterRecordSettings& settings,
                                         const LineError& lineError) {
  TParameterFileVerdict verdict;
  TParameterFileLines lines(fileName);
  verdict.Stamp = lines.Stamp();
  qsizetype line = 0;
  for (std::optional<QString> text = lines.Next(); text; text = lines.Next(), ++line) {
    std::optional<TParameterRecord> record;
    try {
      record = DecodeParameterRecord(*text, parWithLabel, settings);
    } catch (const EMyException& e) {
      throw lineError(line, e);
    }
    // A blank line (empty, or blanks that hold no record, as they do unless a blank divides
    // the fields) counts only when a line follows it: it neither prints nor fills, so there
    // is nothing to show the designer for it.
    if (!record && text->trimmed().isEmpty()) continue;
    verdict.LineCount = line + 1;
    verdict.LastLine = *text;
    if (verdict.FirstNotPrinting < 0 && (!record || !record->Print)) verdict.FirstNotPrinting = line;
    if (record) {
      verdict.LastRecordLine = line;
      verdict.LastRecordPrints = record->Print;
    }
  }
  return verdict;
}

// Why a line of a parameter file printed nothing, with the form of a line that prints in the
// dividing character of the program INI.
QString NoPrintRecordText(const QString& parameterFile, qsizetype line, QChar divider) {
  const QString example =
      QStringList{QStringLiteral("D"), QStringLiteral("2"), QStringLiteral("first"), QStringLiteral("second")}.join(
          divider);
  const QString why =
      FillPlaceholders(GetLangText(QStringLiteral("strCmdLineIsNoPrintRecord")), {QString(divider), example});
  return FillPlaceholders(GetLangText(QStringLiteral("strCmdParameterFileLine")),
                          {QString::number(line + 1), QDir::toNativeSeparators(parameterFile), why});
}

}  // namespace

void WriteCommandLinePrintFailure(std::FILE* err, const QString& text) {
  std::fprintf(err, "verolant: %s\n",
               OneLine(FillPlaceholders(GetLangText(QStringLiteral("strCmdPrintFailed")), {text})).constData());
  std::fflush(err);
}

void WriteIgnoredArgumentsWarning(std::FILE* err, const QStringList& arguments) {
  if (arguments.size() < 2) return;
  QStringList ignored;
  for (const QString& argument : arguments.mid(1))
    ignored << (argument.isEmpty() || argument.contains(u' ') ? u'"' + argument + u'"' : argument);
  const QString warning = FillPlaceholders(GetLangText(QStringLiteral("strCmdArgumentsIgnored")), {ignored.join(u' ')});
  std::fprintf(err, "verolant: %s\n",
               OneLine(FillPlaceholders(GetLangText(QStringLiteral("strCmdPrintWarning")), {warning})).constData());
  std::fflush(err);
}

TCommandLineMode CommandLineMode(const QStringList& arguments, const TParameterRecordSettings& settings) {
  if (arguments.isEmpty() || arguments.first().isEmpty()) return TCommandLineMode::Window;
  const QString argument = arguments.first();
  const QStringList fields = SplitRecordFields(argument, settings, false);
  const QString label = fields.isEmpty() ? QString() : fields.first().trimmed();
  // The label alone or with a flag that asks for no print: its parameter file, when it has
  // one, is what prints. The parameter file decides, not the label: a label file missing from
  // its name this moment (an editor's save renames it away) is waited for by the print, which
  // fails naming it when it does not come back; a designer would wait for a person, or for
  // ever where nobody sees it.
  const bool parameterFileBeside =
      fields.size() <= 2 && !label.isEmpty() && QFileInfo::exists(TParameterPrint::ParameterFileOf(label));
  if (!IsExistingFile(argument) && !IsExistingFile(label) && !parameterFileBeside &&
      argument.contains(QLatin1String("OPERATOR"), Qt::CaseInsensitive))
    return TCommandLineMode::Operator;
  if (PrintsOwnRecord(fields) || parameterFileBeside) return TCommandLineMode::Print;
  return TCommandLineMode::Window;
}

int CommandLinePrintStoppedBeforeItBegan(std::FILE* err) {
  WriteCommandLinePrintFailure(err, WithLabelsPrinted(StoppedBySignal(TerminationSignal()), 0, true));
  return kFailed;
}

TCommandLinePrintResult RunCommandLinePrint(const QString& argument, TMyIniFile* iniFile, IProgramSettings* settings,
                                            const QString& userName, std::FILE* err) {
  TCommandLinePrintResult result;
  const TStopSignals stopSignals;
  std::unique_ptr<TParameterPrint> print;
  // The print began (its label open, its port the one meant): a failure says what went out
  // before it.
  bool printing = false;
  // told: the reason says itself that nothing was printed (EPrintNotBegun), true while no label
  // of the run printed.
  const auto fail = [&](const QString& reason, bool told = false) {
    WriteWarnings(err, print.get());
    // A stop asked for ends the print as it ended, whatever the print said of it.
    const int signal = TStopSignals::Received();
    QString text = signal != 0 ? StoppedBySignal(signal) : reason;
    // A script that prints again must know whether labels went out (the counters stand after
    // them either way).
    if (signal != 0 || (printing && !told))
      text = WithLabelsPrinted(text, print ? print->LabelsPrinted() : 0, signal != 0);
    WriteCommandLinePrintFailure(err, text);
    result.ExitStatus = kFailed;
    result.LineToShow.reset();
    return result;
  };
  try {
    const TParameterRecordSettings recordSettings = TParameterRecordSettings::FromIni(iniFile);
    const QString labelFile = QFileInfo(LabelFieldOf(argument, recordSettings)).absoluteFilePath();
    if (LabelFieldOf(argument, recordSettings).isEmpty())
      throw EMyException(GetLangText(QStringLiteral("strCmdNoLabelNamed")));
    print = std::make_unique<TParameterPrint>(labelFile, iniFile, settings, userName);
    print->SetStopRequest([] { return TStopSignals::Received() != 0; });
    // Opened apart from the making, so that a label that fails to open still has its load
    // warnings written, each on a line of its own before the failure's.
    print->Open();
    // Before anything is printed or counted: a port the script did not mean is no success.
    // A spooler whose server does not answer holds the question: the stop ends it (and the print
    // after it). A server that cannot be reached is told as such, not as one without the queue.
    std::optional<TCupsQueueAnswer> unreachable;
    const QString portRefusal = PortOverrideRefusal(
        qEnvironmentVariable("VLOPORTNAME"), print->Label().FPrinter, [&unreachable](const QString& queue) {
          const TCupsQueueAnswer answer = AskCupsQueue(queue, [] { return TStopSignals::Received() != 0; });
          if (answer.ServerFailed()) unreachable = answer;
          return QueueVerdictOf(answer);
        });
    if (TStopSignals::Received() != 0) throw EMyException(GetLangText(QStringLiteral("strParPrintStopped")));
    // A queue its server could not be asked about fails as the label's own queue does at the
    // open: saying that nothing was printed.
    if (!portRefusal.isEmpty() && unreachable)
      throw EMyException(WithLabelsPrinted(CupsServerFailureText(*unreachable), 0, false));
    if (!portRefusal.isEmpty()) throw EMyException(portRefusal);
    // From here on every failure says what printed before it: a record or a parameter-file line
    // refused before anything went out says that nothing was printed.
    printing = true;
    const QStringList fields = SplitRecordFields(argument, recordSettings, false);
    if (PrintsOwnRecord(fields)) {
      const auto record = DecodeParameterRecord(argument, parCommandLine, recordSettings);
      if (!record || !record->Print) throw EMyException(GetLangText(QStringLiteral("strCmdRecordAsksNoPrint")));
      print->PrintRecord(*record);
      // A stop that came while the record printed is no success, even when its one job went
      // out whole: the caller asked the print to end, and learns how it ended.
      if (TStopSignals::Received() != 0) throw EMyException(GetLangText(QStringLiteral("strParPrintStopped")));
      WriteWarnings(err, print.get());
      result.ExitStatus = SuccessStatus(*print);
      return result;
    }
    const QString parameterFile = TParameterPrint::ParameterFileOf(labelFile);
    const auto lineError = [&](qsizetype line, const EMyException& e) {
      return EMyException(FillPlaceholders(GetLangText(QStringLiteral("strCmdParameterFileLine")),
                                           {QString::number(line + 1), parameterFile, e.Message()}));
    };
    // A first pass decodes every line and keeps only its verdict, so a bad line prints
    // nothing; the second reads the file again and prints, in memory that stays flat.
    const TParameterFileVerdict verdict = CheckParameterFile(parameterFile, recordSettings, lineError);
    // A file without a line (an export rewriting it, say) asks for nothing: the run fails at
    // once rather than wait in a designer that has nothing to show.
    const qsizetype lineCount = verdict.LineCount;
    if (lineCount == 0)
      throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strParameterFileHoldsNoLines")),
                                          {QDir::toNativeSeparators(parameterFile)}));
    // A last line that does not print is shown in the designer, filled into the label, once
    // the lines before it printed.
    const bool lastIsRecord = verdict.LastRecordLine >= 0 && verdict.LastRecordLine + 1 == lineCount;
    const bool lastPrints = lastIsRecord && verdict.LastRecordPrints;
    if (!lastPrints) result.LineToShow = verdict.LastLine;
    const qsizetype printedLines = lastIsRecord && !lastPrints ? lineCount - 1 : lineCount;
    bool portOpen = false;
    TParameterFileLines lines(parameterFile, verdict.Stamp);
    for (qsizetype line = 0; line < printedLines; ++line) {
      const std::optional<QString> text = lines.Next();
      if (!text) break;
      if (text->isEmpty()) continue;
      try {
        const auto record = DecodeParameterRecord(*text, parWithLabel, recordSettings);
        if (!record) continue;
        if (TStopSignals::Received() != 0) break;
        // A line that only fills opens no port: a run that prints nothing leaves the printer,
        // and a file port's bytes, as they were.
        if (record->Print && !portOpen) {
          print->KeepPortOpen();
          portOpen = true;
        }
        // Only the last line of the file gets the printer's add-on offset.
        print->PrintRecord(*record, line + 1 == lineCount);
      } catch (const EPrintNotBegun& e) {
        print->EndKeptPortAfterFailure();
        throw EPrintNotBegun(lineError(line, EMyException(e.Reason())).Message(), e.NothingPrinted());
      } catch (const EMyException& e) {
        // The lines before went out without waiting for the printer: what it took of them is
        // what printed, so the kept port is confirmed before the failure is told.
        print->EndKeptPortAfterFailure();
        throw lineError(line, e);
      }
    }
    print->EndKeptPort();
    if (TStopSignals::Received() != 0) throw EMyException(GetLangText(QStringLiteral("strParPrintStopped")));
    WriteWarnings(err, print.get());
    if (result.LineToShow && verdict.FirstNotPrinting >= 0)
      result.LineNotPrinted =
          WithLabelsPrinted(NoPrintRecordText(parameterFile, verdict.FirstNotPrinting, recordSettings.DividingChar),
                            print->LabelsPrinted(), false);
    result.ExitStatus = SuccessStatus(*print);
    return result;
  } catch (const EPrintNotBegun& e) {
    // Its own words say that nothing was printed and how to go on, while that holds for the run.
    const bool nothingPrinted = !print || print->LabelsPrinted() == 0;
    return nothingPrinted ? fail(e.Message(), true) : fail(e.Reason());
  } catch (const EMyException& e) {
    return fail(e.Message());
  } catch (const std::exception& e) {
    return fail(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return fail(GetLangText(QStringLiteral("strCmdUnknownError")));
  }
}
