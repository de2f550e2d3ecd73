#include "printers/printer_clock.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "printers/thermal_printer.h"

QByteArray PrinterClockCommand(TPrinterFamily family, const QDateTime& moment, char stx) {
  const QDate date = moment.date();
  const QTime time = moment.time();
  switch (family) {
    case pfCitizen: {
      // Day of the week counted from Sunday = 0, then month, day, year, hour, minute and
      // three zeros.
      QByteArray bytes(1, stx);
      bytes += 'A';
      bytes += QString::asprintf("%d%.2d%.2d%.4d%.2d%.2d000", date.dayOfWeek() % 7, date.month(), date.day(),
                                 date.year(), time.hour(), time.minute())
                   .toLatin1();
      return bytes + "\r\n";
    }
    case pfZebra:
      return "^XA\r\n" +
             QString::asprintf("^ST%.2d,%.2d,%.4d,%.2d,%.2d,%.2d,M", date.month(), date.day(), date.year(), time.hour(),
                               time.minute(), time.second())
                 .toLatin1() +
             "^FS\r\n^XZ\r\n";
    default:
      return {};
  }
}

void SendPrinterClock(TThermalPrinter& printer, const QDateTime& moment) {
  // Closed on every way out; a close that fails (a network printer that takes nothing) is told
  // when the command went, swallowed when another error is on its way.
  struct TPortCloser {
    TThermalPrinter& Printer;
    ~TPortCloser() {
      try {
        Printer.ClosePort();
      } catch (const std::exception&) {
      }
    }
  } closer{printer};
  printer.OpenPort();
  if (!printer.GoodConnection()) throw EMyException(GetLangText("strNoPrinterConnection"));
  // The printer's own start character: "~" where it is set up for AS/400 hosts.
  const QByteArray command = PrinterClockCommand(PrinterFamilyOf(printer.Model()), moment, printer.STX);
  if (!command.isEmpty()) printer.SendCommand(command);
  printer.ClosePort();
}
