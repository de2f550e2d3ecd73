#include "startup/command_line_print.h"

#include "base/my_exception.h"
#include "document/parameter_record.h"
#include "document/print_run/parameter_print.h"

#include <QFileInfo>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kPrintedWithoutObjects = 3;

void WriteError(std::FILE* err, const QString& text) {
  std::fprintf(err, "verolant: printing from the command line failed: %s\n", text.toLocal8Bit().constData());
  std::fflush(err);
}

void WriteWarnings(std::FILE* err, const TParameterPrint* print) {
  if (!print) return;
  for (const QString& warning : print->Warnings())
    std::fprintf(err, "verolant: warning: %s\n", warning.toLocal8Bit().constData());
  std::fflush(err);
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

}  // namespace

TCommandLineMode CommandLineMode(const QStringList& arguments, const TParameterRecordSettings& settings) {
  if (arguments.isEmpty() || arguments.first().isEmpty()) return TCommandLineMode::Window;
  const QString argument = arguments.first();
  const QStringList fields = SplitRecordFields(argument, settings, false);
  const QString label = fields.isEmpty() ? QString() : fields.first().trimmed();
  if (!IsExistingFile(argument) && !IsExistingFile(label) &&
      argument.contains(QLatin1String("OPERATOR"), Qt::CaseInsensitive))
    return TCommandLineMode::Operator;
  if (PrintsOwnRecord(fields)) return TCommandLineMode::Print;
  // The label alone or with a flag that asks for no print: its parameter file, when it has
  // one, is what prints.
  if (fields.size() <= 2 && IsExistingFile(label) && QFileInfo::exists(TParameterPrint::ParameterFileOf(label)))
    return TCommandLineMode::Print;
  return TCommandLineMode::Window;
}

TCommandLinePrintResult RunCommandLinePrint(const QString& argument, TMyIniFile* iniFile, IProgramSettings* settings,
                                            const QString& userName, std::FILE* err) {
  TCommandLinePrintResult result;
  std::unique_ptr<TParameterPrint> print;
  try {
    const TParameterRecordSettings recordSettings = TParameterRecordSettings::FromIni(iniFile);
    const QString labelFile = QFileInfo(LabelFieldOf(argument, recordSettings)).absoluteFilePath();
    if (LabelFieldOf(argument, recordSettings).isEmpty()) throw EMyException(QStringLiteral("no label file is named"));
    print = std::make_unique<TParameterPrint>(labelFile, iniFile, settings, userName);
    const QStringList fields = SplitRecordFields(argument, recordSettings, false);
    if (PrintsOwnRecord(fields)) {
      const auto record = DecodeParameterRecord(argument, parCommandLine, recordSettings);
      if (!record || !record->Print) throw EMyException(QStringLiteral("the record asks for no print"));
      print->PrintRecord(*record);
      WriteWarnings(err, print.get());
      result.ExitStatus = SuccessStatus(*print);
      return result;
    }
    const QString parameterFile = TParameterPrint::ParameterFileOf(labelFile);
    const QStringList lines = TParameterPrint::ReadParameterFile(parameterFile);
    // Every line is decoded before the first prints, so a bad line prints nothing.
    std::vector<std::pair<qsizetype, TParameterRecord>> records;
    for (qsizetype n = 0; n < lines.size(); ++n) {
      try {
        if (auto record = DecodeParameterRecord(lines.at(n), parWithLabel, recordSettings))
          records.emplace_back(n, std::move(*record));
      } catch (const EMyException& e) {
        throw EMyException(QStringLiteral("line %1 of %2: %3").arg(n + 1).arg(parameterFile, e.Message()));
      }
    }
    // A last line that does not print is shown in the designer, filled into the label, once
    // the lines before it printed.
    const bool lastPrints =
        !lines.isEmpty() && !records.empty() && records.back().first + 1 == lines.size() && records.back().second.Print;
    if (!lastPrints) {
      result.LineToShow = lines.isEmpty() ? QString() : lines.last();
      if (!records.empty() && records.back().first + 1 == lines.size()) records.pop_back();
    }
    if (!records.empty()) print->KeepPortOpen();
    for (size_t i = 0; i < records.size(); ++i) {
      const auto& [line, record] = records[i];
      // Only the last line of the file gets the printer's add-on offset.
      const bool last = line + 1 == lines.size();
      try {
        print->PrintRecord(record, last);
      } catch (const EMyException& e) {
        throw EMyException(QStringLiteral("line %1 of %2: %3").arg(line + 1).arg(parameterFile, e.Message()));
      }
    }
    WriteWarnings(err, print.get());
    result.ExitStatus = SuccessStatus(*print);
    return result;
  } catch (const EMyException& e) {
    WriteWarnings(err, print.get());
    WriteError(err, e.Message());
  } catch (const std::exception& e) {
    WriteWarnings(err, print.get());
    WriteError(err, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    WriteWarnings(err, print.get());
    WriteError(err, QStringLiteral("an unknown error"));
  }
  result.ExitStatus = kFailed;
  result.LineToShow.reset();
  return result;
}
