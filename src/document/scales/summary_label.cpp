/*
 * Prints a label with the sums of a weighing series. TWeighingSums::Of copies the sums out of the
 * weighed label and Clear sets them back to zero, so take the copy first. PrintSummaryLabel then
 * writes that copy into another label's objects and prints it.
 */
#include "document/scales/summary_label.h"

#include <QFileInfo>

#include "app/language.h"
#include "base/my_exception.h"
#include "document/print_run/job_name.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "printers/printer_models.h"
#include "printers/printer_session.h"
#include "printers/thermal_printer.h"

TWeighingSums TWeighingSums::Of(const TThermalLabel& label) {
  // The values are given by position, so their order must match the fields of TWeighingSums.
  return {label.FSumWeight, label.FSumPrice, label.FLastWeight, label.FLastPrice, label.FWeightFractionDigits};
}

// FWeightFractionDigits stays as it is; only sums and last values go to zero.
void TWeighingSums::Clear(TThermalLabel& label) {
  label.FSumWeight = 0;
  label.FSumPrice = 0;
  label.FLastWeight = 0;
  label.FLastPrice = 0;
}

QString SummaryPrintName(int printerModel, const QString& fileName) {
  const QString name = QFileInfo(fileName).completeBaseName();
  const auto model = TPrinters(printerModel);
  // The four-character limit is tested first and wins. "summary.v2.lab" becomes "summ" here, and
  // "summary.v2" with the limit of 12.
  if (AveryEltronModels.Contains(model) || CitizenShortNameModels.Contains(model)) return name.left(4);
  if (CitizenModels.Contains(model)) return name.left(12);
  return name;
}

void PrintSummaryLabel(TThermalLabel& summary, const TWeighingSums& sums) {
  for (const auto& model : summary.ThModels()) {
    const QString name = model->GetObjectName().toUpper();
    if (name == QLatin1String("WAGA"))
      model->SetText(QString::number(sums.SumWeight, 'f', std::max(0, sums.FractionDigits)));
    else if (name == QLatin1String("CENA"))
      model->SetText(QString::number(sums.SumPrice, 'f', 2));
  }
  TThermalPrinter* printer = &summary.PrintingDriver();
  summary.FPrintQuantity = 1;
  printer->JobOptions().PrintName = SummaryPrintName(summary.FPrinter, summary.Name());
  SetJobMemoryModules(summary, *printer, false);

  TPrintRun run(summary);
  run.CheckSomeThings();
  TPrintRequest request;
  request.RecordsRange = rrCurrent;
  request.DesiredQuantity = 1;
  // FPrintQuantity was set to 1 above, so a single copy comes out.
  request.DesiredCopies = summary.FPrintQuantity;
  request.LabelName = QStringLiteral("LABEL");
  request.SendBitmaps = true;
  TPrinterSession session(*printer);
  session.Open();
  session.StartBatch();
  run.Print(request);
  session.FinishBatch();
  session.Close();
}
