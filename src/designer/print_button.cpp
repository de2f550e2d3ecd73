#include "designer/print_button.h"

#include <algorithm>

#include "app/my_ini_file.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "document/thermal_label.h"
#include "printers/printer_models.h"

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
  if (TecModels.Contains(window->ThermalLabel().FPrinter) && !mainForm.LabelSentToPrinter)
    return TPrintOutcome::Cancelled;
  TUnattendedPrint answers;
  answers.Quantity = PrintButtonQuantity(mainForm.GetIniFile());
  answers.Copies = 1;
  answers.RecordsRange = rrCurrent;
  answers.SendBitmaps = true;
  return mainForm.Printing().PrintWithoutWindows(*window, answers);
}
