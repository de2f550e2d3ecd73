#pragma once
// The Scales page of the label options dialog: whether the label weighs, on which port, the
// threshold check and what follows it, the weight file, the labels printed after weighing, the
// summary label, how the scale's answer is cut and the command that asks for a weight.
//
// A label whose weighing was never edited shows [Scales] of the program INI; after one OK it
// shows its own configuration. OK writes both: [Scales] and the label window's weighing
// configuration and scale port. While the page is shown with weighing ticked, a test read shows
// what the chosen scale sends; it stops when the box is unticked and whenever the dialog hides.
//
// The port list holds the COM names the port mapping knows (printers/ports/port_name.h). OK
// refuses a threshold that is not a number, a lower threshold not below the upper one while the
// check is on, and a labels number that is not a whole number from 1. With no port at all OK
// keeps the stored port, and the page says so.

#include <QWidget>
#include <functional>
#include <memory>

#include "designer/label_options_page.h"
#include "document/thermal_label_settings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TDesignerDialogs;
class TMyIniFile;
class TWeightThread;

class TScalesPage : public QWidget, public ILabelOptionsPage {
 public:
  // Tells the user what a test read could not do (a busy port).
  using TWarning = std::function<void(const QString& text)>;

  TScalesPage(QWidget* parent, TWarning warning);
  ~TScalesPage() override;

  QString Caption() const override;
  QWidget* Widget() override { return this; }
  void Load(TMDIChild& window) override;
  void Check() override;
  void Store(TMDIChild& window) override;
  void Stop() override;

  // The test read's thread, while one runs.
  const TWeightThread* TestThread() const { return FThread.get(); }

  QComboBox* WeightPortCombo;
  QLabel* NoPortLbl;
  QLabel* TestLbl;
  QCheckBox* WeightOnStartChBox;
  QCheckBox* ThresholdsChBox;
  QLineEdit* UpperThresholdEdit;
  QLineEdit* LowerThresholdEdit;
  QRadioButton* PrintAfterCheckRBtn;
  QRadioButton* MessageAfterCheckRBtn;
  QGroupBox* WeightToFileChBox;
  QRadioButton* FileNameAutoCBox;
  QRadioButton* FilenameFixedCBox;
  QLineEdit* FilenameEdit;
  QLineEdit* LabelsNumberEdit;
  QLineEdit* SummaryLabelFilenameEdit;
  QSpinBox* seFirstChar;
  QSpinBox* seLastChar;
  QLineEdit* edMustContain;
  QLineEdit* ButtonWeighingCommandEdit;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TestRead();
  void PortChanged();
  // False (with the warning) when the port cannot be opened; the previous port is chosen again.
  bool PortFree(const QString& port, const QString& ending);
  void SelectPort(const QString& name);

  TWarning FWarning;
  TMyIniFile* FIni = nullptr;
  TWeighingConfig FWeightConfig;
  std::unique_ptr<TWeightThread> FThread;
  QString FPrevPortName;
  bool FAutoResult = false;
  bool FLoading = false;
};

// Registers the page with the label options dialog of these dialogs.
void InstallScalesPage(TDesignerDialogs& dialogs);
