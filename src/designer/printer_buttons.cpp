/*
 * Lets main-window actions send control commands to the active label's printer. One table pairs
 * action names with controls, and both connecting and enabling walk it. The printer is looked up
 * at each trigger, so a command follows whichever label is active then.
 */
#include "designer/printer_buttons.h"

#include <QAction>

#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "printers/printer_control.h"
#include "printers/thermal_printer.h"

namespace {

struct TPrinterButton {
  const char* Action;
  TPrinterControl Control;
};

constexpr TPrinterButton Buttons[] = {
    {"PrinterResetButton", TPrinterControl::Reset}, {"PrinterPauseButton", TPrinterControl::Pause},
    {"PrinterFeedButton", TPrinterControl::Feed},   {"PrinterStopButton", TPrinterControl::Stop},
    {"PrinterTestButton", TPrinterControl::Test},   {"PrinterCutButton", TPrinterControl::Cut}};

TTestMedia MediaOf(const TThermalLabel& label) {
  return TTestMedia{label.PaperKind(), label.PrintDirection(), label.WidthMM(), label.HeightMM()};
}

// Returns quietly when no label is active or the label has no printer, whatever the button's
// enabled state.
void SendToActivePrinter(TMainForm& main, TPrinterControl control) {
  TMDIChild* window = main.ActiveLabel();
  TThermalPrinter* printer = window ? window->ThermalLabel().ThPrinter() : nullptr;
  if (!printer) return;
  main.Guarded([&] {
    // Only a sent Reset clears the printed state, in each window LabelWindows() gives, not just
    // the active one.
    const bool sent =
        SendPrinterControl(*printer, PrinterControlCommands(*printer, control, MediaOf(window->ThermalLabel())));
    // A reset printer has forgotten what it printed.
    if (sent && control == TPrinterControl::Reset)
      for (TMDIChild* label : main.LabelWindows()) label->SetPrinted(false);
  });
}

}  // namespace

// Call once: a second call would connect again and send each command twice per click.
void ConnectPrinterButtons(TMainForm& main) {
  for (const TPrinterButton& button : Buttons)
    QObject::connect(main.Action(QString::fromLatin1(button.Action)), &QAction::triggered, &main,
                     [&main, control = button.Control] { SendToActivePrinter(main, control); });
}

// Must run again when the active label or its printer changes; without a printer each button is
// disabled.
void UpdatePrinterButtons(TMainForm& main) {
  TMDIChild* window = main.ActiveLabel();
  const TThermalPrinter* printer = window ? window->ThermalLabel().ThPrinter() : nullptr;
  for (const TPrinterButton& button : Buttons)
    main.Action(QString::fromLatin1(button.Action))
        ->setEnabled(printer && HasPrinterControl(printer->Model(), button.Control));
}
