// The bytes that set a printer's clock, for a fixed moment.

#include <gtest/gtest.h>

#include "printers/printer_clock.h"

namespace {

QDateTime At(int year, int month, int day, int hour, int minute, int second) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

TEST(PrinterClock, EachFamilyGetsItsOwnClockCommandAndTheOthersNone) {
  const struct {
    TPrinterFamily Family;
    QDateTime Moment;
    char Stx;
    QByteArray Bytes;
  } cases[] = {
      // Friday is day 5, Sunday day 0 (not 7); seconds are not part of the Citizen command.
      {pfCitizen, At(2024, 5, 17, 8, 9, 10), 2,
       "\x02"
       "A5051720240809000\r\n"},
      {pfCitizen, At(2024, 5, 19, 23, 59, 59), 2,
       "\x02"
       "A0051920242359000\r\n"},
      {pfCitizen, At(2024, 5, 19, 23, 59, 59), '~', "~A0051920242359000\r\n"},
      {pfZebra, At(2024, 5, 17, 8, 9, 10), 2, "^XA\r\n^ST05,17,2024,08,09,10,M^FS\r\n^XZ\r\n"},
      {pfTSC, At(2024, 5, 17, 8, 9, 10), 2, ""},
      {pfDatamax, At(2024, 5, 17, 8, 9, 10), 2, ""},
      {pfDriver, At(2024, 5, 17, 8, 9, 10), 2, ""},
      {pfNone, At(2024, 5, 17, 8, 9, 10), 2, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrinterClockCommand(c.Family, c.Moment, c.Stx), c.Bytes) << int(c.Family) << ' ' << c.Stx;
}

}  // namespace
