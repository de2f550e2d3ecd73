/*
 * Takes one weight from the scale through to a printed label. PrintWeight checks the text, writes
 * the weight file, fills the label's objects, applies the thresholds, and only then calls
 * PrintLabel and adds to the totals. The order matters: an exception from the file or the printer
 * leaves the function at once, so the totals and the series count change only after a print that
 * came back. The label itself carries the state from one weight to the next.
 */
#include "document/scales/print_weight.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "document/label_named_file.h"
#include "document/print_run/job_name.h"
#include "document/print_run/print_run.h"
#include "document/scales/weight_frame.h"
#include "document/thermal_label.h"
#include "platform/folders.h"
#include "printers/printer_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kWarningStyle = 48;      // a message box with the warning icon
constexpr int kInformationStyle = 64;  // with the information icon

QString Number(double value, int digits) { return QString::number(value, 'f', digits); }

// The date is taken anew for each weight, so with the automatic name the first weight after
// midnight goes to another file.
QString WeightFile(const TThermalLabel& label) {
  const TWeighingConfig& config = label.FWeighingConfig;
  if (config.FFilenameAuto)
    return Folders::WritableProgramFolder() + WeightFilenameFromDate(QDate::currentDate()) + QStringLiteral(".dat");
  return WeightFileOf(config);
}

// Appends the weight's line; raises when the file may not or cannot be written.
void WriteWeightLine(const TThermalLabel& label, const QString& fileName, const QString& line) {
  // The automatic name lies in the program's folder already.
  if (!label.FWeighingConfig.FFilenameAuto)
    CheckFileLabelAppendsTo(label, fileName, GetLangText(QStringLiteral("strWeightFileRefused")));
  QFile file(fileName);
  // Latin-1 has one byte for each character, so the bytes written can be compared with
  // line.size(); a short write raises just as a failed open does.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line.toLatin1()) != line.size())
    throw EMyException(GetLangText(QStringLiteral("strCannotOpenPort")) + QStringLiteral(": ") + fileName + "!");
}

// Only the object's name is put in capitals, so name must be given in capitals: an object "Waga"
// matches "WAGA".
bool NameIs(const IThObjectModel& model, const char* name) {
  return model.GetObjectName().toUpper() == QLatin1String(name);
}

void PrintLabel(TThermalLabel& label) {
  TThermalPrinter* printer = &label.PrintingDriver();
  // One label of its copies for each weight: the series length only ends an operator's series.
  label.FPrintQuantity = 1;
  label.UpdateDates(true);
  SetJobPrintName(label, *printer);
  SetJobMemoryModules(label, *printer, false);

  // The checks run before the session is opened, so one that raises does so before this job opens
  // the port.
  TPrintRun run(label);
  run.CheckSomeThings();
  TPrintRequest request;
  request.RecordsRange = rrCurrent;
  request.DesiredQuantity = 1;
  // PrintWeight has raised FLabelCopies to at least 1 by now. With 3 copies the request is one
  // label of the current record, three times.
  request.DesiredCopies = label.FWeighingConfig.FLabelCopies;
  request.SendBitmaps = true;
  TPrinterSession session(*printer);
  session.Open();
  // The batch encloses the print and the open session encloses the batch; keep these calls in this
  // order.
  session.StartBatch();
  run.Print(request);
  session.FinishBatch();
  session.Close();
}

}  // namespace

QString WeightFilenameFromDate(const QDate& date) { return date.toString(QStringLiteral("ddMMyyyy")); }

TWeightOutcome PrintWeight(TThermalLabel& label, const QString& weight, const QString& portData) {
  TWeighingConfig& config = label.FWeighingConfig;
  if (config.FLabelCopies < 1) config.FLabelCopies = 1;
  const TMyIniFile* ini = label.GetIniFile();
  const bool debug = ini && ini->ReadBool(QStringLiteral("Scales"), QStringLiteral("Debug"), false);
  const auto trace = [&](const QString& step) {
    if (debug) label.SaveToErrorLog(QStringLiteral("scale: ") + step);
  };
  const auto message = [&](const QString& caption, const QString& text, int style) {
    label.FProcMessageBox(caption, text, style);
  };

  const std::optional<double> value = WeightValue(weight);
  // Zero is accepted; only a missing or a negative value is refused. The test for a missing value
  // comes first because the second one reads it.
  if (!value || *value < 0) {
    message(GetLangText(QStringLiteral("strWarning")),
            GetLangText(value ? QStringLiteral("strWeightNegative") : QStringLiteral("strWeightNotANumber")) +
                QStringLiteral(": ") + weight,
            kWarningStyle);
    return TWeightOutcome::Refused;
  }
  const double w = *value;
  // These are set before the file is written and the objects are filled, so they already hold the
  // new weight when a later step raises.
  label.FScaleWeight = weight;
  label.FScaleReadData = portData;
  const int digits = WeightFractionDigits(weight);
  label.FWeightFractionDigits = digits;

  if (config.FWeightToFile) {
    const QString file = WeightFile(label);
    trace(QStringLiteral("weight %1 to %2").arg(weight, file));
    // The line holds the parsed number, not the scale's text: 12.5 with two digits is written as
    // 12.50, then CR LF. The file is not opened in text mode, so these two bytes go out as they
    // are.
    WriteWeightLine(label, file, Number(w, digits) + QStringLiteral("\r\n"));
  }

  trace(QStringLiteral("filling the objects named WAGA with %1").arg(weight));
  const auto& models = label.ThModels();
  for (std::size_t i = 0; i < models.size(); ++i) {
    if (!NameIs(*models[i], "WAGA")) continue;
    // The objects take the weight as the scale sent it, and they do so even when the thresholds
    // then keep the label from printing.
    models[i]->SetText(weight);
    // The object takes the size of its new text on screen, not only a repaint at the old one.
    label.FProcRefresh(int(i));
  }

  const double lower = config.FLowerThreshold;
  const double upper = config.FUpperThreshold;
  const QString shown = Number(w, digits);
  const auto tooLow = [&] {
    message(
        GetLangText(QStringLiteral("strLowerThresholdExceeded")) + QStringLiteral(" (") + Number(lower, digits) + ")",
        GetLangText(QStringLiteral("strWeightTooLow")) + QStringLiteral(": ") + shown + ".", kWarningStyle);
  };
  const auto tooHigh = [&] {
    message(
        GetLangText(QStringLiteral("strUpperThresholdExceeded")) + QStringLiteral(" (") + Number(upper, digits) + ")",
        GetLangText(QStringLiteral("strWeightTooHigh")) + QStringLiteral(": ") + shown + ".", kWarningStyle);
  };
  // Stays false unless FPrintAfterCheck is set; without it the thresholds only decide which
  // message appears.
  bool print = false;
  if (config.FPrintAfterCheck) {
    // Without FCheckThresholds each accepted weight prints. With limits 1 and 5, a weight of 3
    // prints, while 6 does not and calls tooHigh.
    print = !config.FCheckThresholds || (lower < w && w < upper);
    if (!print && w < lower) tooLow();
    if (!print && w > upper) tooHigh();
  } else if (config.FCheckThresholds) {
    // The limits themselves count as within here: with 1 and 5, a weight of 0.8 is too low and 5
    // is within.
    if (w < lower) {
      tooLow();
    } else if (w > upper) {
      tooHigh();
    } else {
      message(GetLangText(QStringLiteral("strLowerThreshold")) + QStringLiteral(": ") + Number(lower, digits) +
                  QStringLiteral(", ") + GetLangText(QStringLiteral("strUpperThreshold")) + QStringLiteral(": ") +
                  Number(upper, digits),
              GetLangText(QStringLiteral("strWeightWithinLimits")) + QStringLiteral(": ") + shown + ".",
              kInformationStyle);
    }
  }
  if (!print) return TWeightOutcome::NotPrinted;

  trace(QStringLiteral("printing on %1").arg(label.ThPrinter() ? label.ThPrinter()->PortName() : QString()));
  PrintLabel(label);
  trace(QStringLiteral("printed"));

  for (const auto& model : models) {
    if (NameIs(*model, "WAGA")) {
      // The totals grow by what the object's text says after the print, not by w; a text that is
      // no number counts as 0.
      label.FLastWeight = WeightValue(model->GetText()).value_or(0);
      label.FSumWeight += label.FLastWeight;
    } else if (NameIs(*model, "CENA")) {
      label.FLastPrice = WeightValue(model->GetText()).value_or(0);
      label.FSumPrice += label.FLastPrice;
    }
  }
  if (label.FPanelOperator) {
    ++label.FNoWeightingLabel;
    // With FLabelsNumber 3 the third printed weight brings the count to 3 and ends the series; 0
    // sets no end.
    if (config.FLabelsNumber > 0 && label.FNoWeightingLabel >= config.FLabelsNumber) label.FFinishWeighting = true;
  }
  return TWeightOutcome::Printed;
}
