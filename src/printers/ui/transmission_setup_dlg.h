#pragma once
// The serial transmission settings of a printer: speed, data bits and parity. The speeds
// offered depend on the printer model; the values change only when the window closes with OK.

#include "app/ui/localized_form.h"
#include "printers/printer_models.h"

#include <QStringList>
#include <cstdint>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;

// The speeds a model's serial port offers, slowest first.
QStringList TransmissionSpeedsOf(TPrinters model);

class TTransmissionSetupDlg : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TTransmissionSetupDlg(QWidget* parent = nullptr);

  // In before Prepare (or exec), out after an OK.
  std::uint32_t ABaudRate = 38400;
  std::uint8_t AByteSize = 8;
  std::uint8_t AParity = 0;  // 0 none, 1 odd, 2 even
  TPrinters AModel = pmCLP521;

  // Fills the controls from the four values; exec() calls it.
  void Prepare();
  int exec() override;
  void LocalizeFromRes() override;

  QComboBox* SpeedCombo = nullptr;
  QRadioButton *Bits7 = nullptr, *Bits8 = nullptr;
  QRadioButton *ParityNone = nullptr, *ParityOdd = nullptr, *ParityEven = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

 protected:
  void done(int result) override;
};
