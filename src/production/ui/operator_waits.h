#pragma once
// The two waits of operator mode.
//
// TfrmOperWaga waits while a weighing label prints through its scale thread: it polls the
// label's finished-weighing flag twice a second and closes once it is set, or when the operator
// breaks off (the scale thread is left running; the caller closes the label).
//
// TWaitForDataForm waits for one line from a serial device ([WaitForData] PortName of the
// program INI: COMn or a device path; StartupDelay ms before the port opens; the port's own
// settings from [WaitForData] of Verolant.ini in the program folder). The reading runs on the
// window's timer, so the window answers at once: Cancel ends the wait whatever the port does.
// A port that cannot be opened, a name that is neither COMn nor a device path, a read error and
// a line longer than MaxSerialLineLength are shown in the window, which then waits for Cancel.

#include <QString>
#include <QTimer>
#include <memory>

#include "app/ui/localized_form.h"
#include "production/operator/serial_line.h"

class QLabel;
class QPushButton;
class TMyIniFile;
class TSerialPort;
class TThermalLabel;

class TfrmOperWaga : public TLocalizedForm {
  Q_OBJECT

 public:
  TfrmOperWaga(TThermalLabel& label, QWidget* parent = nullptr);
  void LocalizeFromRes() override;

  QLabel* lbOpis = nullptr;
  QPushButton* btnBreak = nullptr;
  QTimer WeightTimer;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TThermalLabel& FLabel;
};

// Clears the label's finished flag, marks it printed from the panel, restarts its scale thread
// and waits (modally) until it has printed its labels or the operator breaks off. Returns how
// many labels the scale printed meanwhile: 0 after a break before the first weight, which the
// callers treat as no print at all (no after-print program, no logout).
int ShowOperatorWeighingForm(QWidget* owner, TThermalLabel& label);

class TWaitForDataForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // programIni holds [WaitForData]; portSettingsFile the port's own settings.
  TWaitForDataForm(const TMyIniFile& programIni, const QString& portSettingsFile, QWidget* parent = nullptr);
  ~TWaitForDataForm() override;
  void LocalizeFromRes() override;

  QString ReadData;
  QLabel* MessageLbl = nullptr;
  QPushButton* CancelBtn = nullptr;
  QTimer Timer;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void OpenPort();
  void Poll();
  void Fail(const QString& message);

  QString FPortName;
  QString FPortSettingsFile;
  std::unique_ptr<TSerialPort> FSerialPort;
  TSerialLineReader FReader;
  QTimer FPollTimer;
};
