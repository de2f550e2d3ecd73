#pragma once
// The printer status monitor's window: a small always-on-top tool window with one read-only text
// showing the status of the printer on [Monitoring] PortName (default COM1). Showing it places it
// at [Monitoring] Left and Top and starts polling (printers/monitor/printer_monitor.h); hiding it
// stops polling and keeps its place. Prints never wait for this window: they take the device's
// lock, which pauses the polls (printers/ports/serial_port_lock.h).

#include "app/ui/localized_form.h"

#include <memory>

class QPlainTextEdit;
class TMyIniFile;
class TPrinterMonitor;

class TMonitorForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // ini: the program INI (not owned); null reads the defaults and keeps nothing.
  explicit TMonitorForm(TMyIniFile* ini, QWidget* parent = nullptr);
  ~TMonitorForm() override;

  void LocalizeFromRes() override;
  // Polls another port from now on (while shown).
  void ChangeMonitorPort(const QString& portName);
  TPrinterMonitor* Monitor() const { return FMonitor.get(); }

  QPlainTextEdit* Memo = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void StartMonitor(const QString& portName);
  void SavePlace();

  TMyIniFile* FIni;
  std::unique_ptr<TPrinterMonitor> FMonitor;
};
