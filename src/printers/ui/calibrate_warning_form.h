#pragma once
// The warning before a printer's media sensor is calibrated; confirming it runs the
// calibration. Enter cancels: the calibration feeds labels and is never started by accident.

#include "app/ui/localized_form.h"

class QPushButton;
class TThermalPrinter;

class TCalibrateWarningForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TCalibrateWarningForm(QWidget* parent = nullptr);
  void LocalizeFromRes() override;

  QPushButton *CalibrateBtn = nullptr, *CancelBtn = nullptr;
};

// Shows the warning; when it is confirmed, calibrates under a printer session (the serial
// device held and its monitor paused until the end, the port closed on every path). An error
// of the port leaves after the window is gone and the cursor is normal again. True when the
// calibration was sent.
bool CalibrateSensorWithWarning(TThermalPrinter& printer, QWidget* parent = nullptr);
