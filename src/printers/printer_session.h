#pragma once
// The printer's port and batch as one print or printer command uses them.
//
// Made before anything is sent: for a printer on a serial device it pauses the printer status
// monitor of that device and holds the device until the session ends (TSerialPortGuard), so a
// reset sent before the port opens, the job and the commands after it are one piece no poll
// falls into. "Port busy" is raised here, before any byte went out.
//
// Leaving the scope finishes an open batch, closes the port and gives the device back, also
// when the print failed: the error of the print is the one the user learns about. The print
// command, "repeat last label", the print button and the scale print all print in one.

#include <QString>
#include <optional>

#include "printers/ports/serial_port_lock.h"

class TThermalPrinter;

// The serial device the printer's next open reaches; empty for any other port and while the
// printer prints to a file.
QString SerialDeviceOfPrinter(const TThermalPrinter& printer);

class TPrinterSession {
 public:
  explicit TPrinterSession(TThermalPrinter& printer);
  ~TPrinterSession();
  TPrinterSession(const TPrinterSession&) = delete;
  TPrinterSession& operator=(const TPrinterSession&) = delete;

  void Open();
  void StartBatch();
  void FinishBatch();
  void Close();

 private:
  TThermalPrinter& FPrinter;
  TSerialPortGuard FGuard;
  bool FOpened = false;
  bool FBatch = false;
};
