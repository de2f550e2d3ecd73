#pragma once
// The retry window of a stalled port write: while the printer takes nothing (off, out of paper,
// CTS held) it says the program is connecting again and watches the port every 100 ms; once the
// port's output is clear it closes with OK and the writer sends the rest of the chunk again.
// Cancel gives up: the writer closes the port and raises "strNoPrinterConnection". A port that
// is no terminal never reports clear, so only Cancel ends the window there.
// InstallNoPrinterConnectionWindow puts it behind every port writer; without a user to answer
// (command-line printing, no screen) the write gives up at once.

#include "app/ui/localized_form.h"

class QLabel;
class QPushButton;
class QTimer;
class TCommDevice;

class TNoPrinterConnectionForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TNoPrinterConnectionForm(TCommDevice& port, QWidget* parent = nullptr);

  void LocalizeFromRes() override;
  // Shows the window modally: mrOk (1) once the port is clear, mrCancel (2) when given up.
  int Wait();

  QLabel* TextLbl = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void Poll();

  TCommDevice& FPort;
  QTimer* FTimer = nullptr;
};

void InstallNoPrinterConnectionWindow();
