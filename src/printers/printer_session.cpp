/*
 * Pairs opening and starting with closing and finishing, so the destructor undoes just what was
 * begun. FGuard is destroyed after the destructor's body, hence the device stays held until
 * ClosePort has returned.
 */
#include "printers/printer_session.h"

#include "printers/printer_models.h"
#include "printers/thermal_printer.h"

QString SerialDeviceOfPrinter(const TThermalPrinter& printer) {
  if ((printer.ToFile && !printer.FileName.isEmpty()) || DriverModels.Contains(printer.Model())) return QString();
  const TPortAddress address = ClassifyPortName(printer.PortName(), printer.Port().QueueExists);
  return address.Kind == TPortKind::Serial ? address.Path : QString();
}

TPrinterSession::TPrinterSession(TThermalPrinter& printer)
    : FPrinter(printer), FGuard(SerialDeviceOfPrinter(printer)) {}

TPrinterSession::~TPrinterSession() {
  try {
    FinishBatch();
  } catch (...) {
  }
  try {
    Close();
  } catch (...) {
  }
}

void TPrinterSession::Open() {
  FOpened = true;  // a port that failed half-way is closed too
  FPrinter.OpenPort();
}

void TPrinterSession::StartBatch() {
  FPrinter.StartBatch();
  FBatch = true;
}

void TPrinterSession::FinishBatch() {
  if (!FBatch) return;
  // Cleared before the call: if FinishBatch throws, the destructor does not try the same batch
  // again and goes on to Close.
  FBatch = false;
  FPrinter.FinishBatch();
}

void TPrinterSession::Close() {
  if (!FOpened && !FPrinter.PortOpen()) return;
  FOpened = false;
  FPrinter.ClosePort();
}
