#include "designer/print_button.h"

#include <algorithm>

#include "app/my_ini_file.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "document/print_run/job_name.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "printers/drivers/tpcl/tec_printer.h"
#include "printers/printer_models.h"
#include "printers/printer_session.h"

namespace {

// A TPCL printer holds the label's format since the print command sent it: a press sends the
// values of the variable fields into that format and issues the labels.
TPrintOutcome FillStoredTecFormat(TMainForm& mainForm, TMDIChild& window, TTecPrinter& printer, int quantity) {
  if (!mainForm.Printing().MayPrint()) return TPrintOutcome::NotPermitted;
  TThermalLabel& label = window.ThermalLabel();
  window.UpdateDates(true);
  TPrintRun(label).CheckSomeThings();
  SetJobPrintName(label, printer);
  // Whatever the last print from the menu did, a press prints.
  const bool sendOnly = label.FSendAndDontPrint;
  label.FSendAndDontPrint = false;
  struct TRestore {
    TThermalLabel& Label;
    bool SendOnly;
    ~TRestore() { Label.FSendAndDontPrint = SendOnly; }
  } restore{label, sendOnly};
  TPrinterSession session(printer);
  session.Open();
  printer.SendFNValues();
  printer.FinishLabel(quantity, 1, false, QString(), false);
  session.Close();
  return TPrintOutcome::Printed;
}

}  // namespace

int PrintButtonQuantity(const TMyIniFile* ini) {
  if (!ini) return 1;
  const QString legacy = QStringLiteral("KestalonPrzycisk");
  const int quantity = ini->SectionExists(legacy)
                           ? ini->ReadInteger(legacy, QStringLiteral("LiczbaEtykiet"), 1)
                           : ini->ReadInteger(QStringLiteral("PrintButton"), QStringLiteral("LabelsQuantity"), 1);
  // A press always prints: 0 or a negative count in the INI means one label.
  return std::max(1, quantity);
}

TPrintOutcome ButtonPrint(TMainForm& mainForm) {
  TMDIChild* window = mainForm.ActiveLabel();
  if (!window || !window->ThPrinter()) return TPrintOutcome::Cancelled;
  const int quantity = PrintButtonQuantity(mainForm.GetIniFile());
  if (TecModels.Contains(window->ThermalLabel().FPrinter)) {
    if (!mainForm.LabelSentToPrinter) return TPrintOutcome::Cancelled;
    if (auto* tec = dynamic_cast<TTecPrinter*>(window->ThPrinter()))
      return FillStoredTecFormat(mainForm, *window, *tec, quantity);
  }
  TUnattendedPrint answers;
  answers.Quantity = quantity;
  answers.Copies = 1;
  answers.RecordsRange = rrCurrent;
  answers.SendBitmaps = true;
  return mainForm.Printing().PrintWithoutWindows(*window, answers);
}
