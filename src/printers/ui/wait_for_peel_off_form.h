#pragma once
// The window that holds a label back in peel-off mode until the printer says the previous
// label was taken: it shows the number of the waiting label and a Cancel button, and asks the
// printer through the peel-off wait loop. Its texts are fixed, as printers in the field show
// them to the operator. InstallPeelOffWaitHandler puts it in front of every printer; in a run
// without windows (command-line printing) the same questions are asked without it.

#include "app/ui/localized_form.h"
#include "printers/peel_off/peel_off_wait.h"

class QLabel;
class QPushButton;

class TWaitForPeelOffForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // channel may be null (a printer that is not asked: the window waits for Cancel).
  TWaitForPeelOffForm(IStatusChannel* channel, TPrinters model, int labelToPrint, const TPeelOffWaitSettings& settings,
                      QWidget* parent = nullptr);

  // Shows the window modally; true when the printer said the label was taken.
  bool Wait();

  QLabel* LabelToPrintLbl = nullptr;
  QLabel* ErrorLbl = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void Poll();

  IStatusChannel* FChannel;
  TPrinters FModel;
  TPeelOffWaitSettings FSettings;
  bool FCancelled = false;
};

// Installs the wait in front of every printer (the printer's TCP connection or open device
// is asked; a file or spooler job is not).
void InstallPeelOffWaitHandler();
