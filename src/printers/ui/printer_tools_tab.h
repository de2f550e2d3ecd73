#pragma once
// The tools page of the defined-printers window: immediate commands to the selected printer
// (printers/printer_control.h), the media sensor calibration, the double-heat switch, and the
// printer memory: clearing it, and loading labels and the [AdditionalFiles] command files
// into it. Every command starts by storing the window's controls into the selected printer
// and works on a driver made for that printer alone; its serial device is held and its
// status monitor paused only while the port is in use.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "printers/printer_control.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TMyIniFile;
class TPrinterInfo;
class TThermalPrinter;

class TPrinterToolsTab : public QWidget {
  Q_OBJECT

 public:
  TPrinterToolsTab(TMyIniFile& ini, QWidget* parent = nullptr);

  // Stores the window's controls into the selected printer and returns it; null when there is
  // none or the controls were refused (the window has said why).
  std::function<TPrinterInfo*()> StoreSelected;
  // The media of the active label window's label; none without one (no self test then).
  std::function<std::optional<TTestMedia>()> ActiveLabelMedia;
  // A reset went out: every open label counts as not printed.
  std::function<void()> PrinterWasReset;
  // The label files to load into printer memory (the open dialog); empty: cancelled.
  std::function<QStringList()> ChooseLabelFiles;
  // Prints one label file into the memory of the printer; raises on failure. Without it the
  // button is disabled.
  std::function<void(const QString& fileName, TPrinterInfo& printer)> SendLabelToMemory;
  // Shows the error being handled; the default is the program's message box.
  std::function<void()> ShowError;

  // Enables the controls for the model.
  void ShowModel(TPrinters model);
  // Sends one command to the selected printer; nothing is opened when its family has none.
  void SendControl(TPrinterControl control);

  QPushButton *ResetBtn = nullptr, *PauseBtn = nullptr, *FeedBtn = nullptr, *StopBtn = nullptr, *TestBtn = nullptr,
              *CutBtn = nullptr, *CalibrateBtn = nullptr, *SendLabelsBtn = nullptr, *ClearMemBtn = nullptr;
  QCheckBox* DoubleHeatCheck = nullptr;
  QLabel *Status1 = nullptr, *Status2 = nullptr;

 private:
  void Guarded(const std::function<void()>& command);
  void Calibrate();
  void ClearMemory();
  void SendLabels();
  // The existing files named by [AdditionalFiles] Filename_1..9, quotes removed, in order.
  QStringList AdditionalFiles() const;

  TMyIniFile& FIni;
};
