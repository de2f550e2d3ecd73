#pragma once
// The last page of the band wizard: quantity, head heat and print speed, and Print. The
// heats and speeds are those the label printer's model offers at its resolution. Print runs
// the designer's print command without windows (its checks, job name, printer guard and
// spooler check) and leaves the page open, so only Back or Cancel end it.

#include "app/ui/localized_form.h"
#include "designer/band_wizard_setup_buttons.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TMainForm;
class TMDIChild;
class TMyIniFile;
class TWizForm1;

class TWizForm4 : public TLocalizedForm {
  Q_OBJECT

 public:
  TWizForm4(TMainForm& mainForm, TMyIniFile* ini, TWizForm1& page1, QWidget* parent = nullptr);
  void LocalizeFromRes() override;

  void FillHeadHeat();
  void FillPrintSpeed();
  // After a label or printer setup: the speeds the printer now offers, the chosen one kept
  // when it is still offered, else the middle one.
  void RefillPrintSpeed();
  // Prints; false when a value was refused or nothing printed.
  bool PrintLabels();

  QLineEdit* QuantityEdit;
  QComboBox* HeadHeatCBox;
  QComboBox* PrintSpeedCBox;
  QPushButton* ZoomBtn;
  TBandWizardSetupButtons Setup;
  QPushButton* BackBtn;
  QPushButton* PrintBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Asks whether to define a printer for a label no defined printer serves, naming the label's
  // model; on Yes Printer settings open on a new printer of that model, and the label goes on
  // the printer selected when they close, once they stored it. False when nothing can print
  // the label (the new printer was not stored: nothing of it is left).
  bool DefinePrinterForLabel(TMDIChild& window);

  TMainForm& FMainForm;
  TMyIniFile* FIni;
  TWizForm1& FPage1;
};
