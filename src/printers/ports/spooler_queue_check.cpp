/*
 * Turns the state of a port's spooler queue into a message for the user, with an empty string
 * meaning nothing to report; the printer overload filters first, then passes its port on.
 */
#include "printers/ports/spooler_queue_check.h"

#include "app/language.h"
#include "printers/ports/cups_queue.h"
#include "printers/ports/printer_port.h"
#include "printers/printer_models.h"
#include "printers/thermal_printer.h"

QString SpoolerQueueMissingText(const TPrinterPort& port) {
  const TPortAddress address = ClassifyPortName(port.PortName(), port.QueueExists);
  if (address.Kind != TPortKind::Spooler) return QString();
  const QString notFound = GetLangText(QStringLiteral("strUSBPrinterNotFound")) + u'!';
  // A name starting with two backslashes ends here too, so AskSpoolerQueue gets plain queue names
  // only.
  if (!address.DeviceUri.isEmpty() || port.QueueExists || address.Queue.startsWith(QStringLiteral("\\\\")))
    return port.FindSpoolerQueue().isEmpty() ? notFound : QString();
  const TCupsQueueAnswer answer = port.AskSpoolerQueue(address.Queue);
  switch (answer.Kind) {
    case TCupsQueueAnswer::Known:
    // A stopped queue still exists, so it is not reported as missing.
    case TCupsQueueAnswer::Stopped:
      return QString();
    case TCupsQueueAnswer::Unknown:
      return FillPlaceholders(GetLangText(QStringLiteral("strCupsQueueUnknown")), {answer.Server, answer.Queue});
    // These leave the switch for the return below, as would a Kind added without a case.
    case TCupsQueueAnswer::Unreachable:
    case TCupsQueueAnswer::NoAnswer:
      break;
  }
  return CupsServerFailureText(answer);
}

QString SpoolerQueueMissingText(const TThermalPrinter& printer) {
  if (!printer.USBPrinting() || DriverModels.Contains(printer.Model())) return QString();
  return SpoolerQueueMissingText(printer.Port());
}
