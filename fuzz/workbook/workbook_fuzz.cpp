// libFuzzer target: arbitrary bytes as a spreadsheet workbook, .xls (BIFF through freexl)
// or .xlsx (a ZIP of XML parts through QuaZip); bit 0 of the first byte chooses. The
// readers take a file name, so each input is written to a file of the process's folder.
// Bit 1 chooses the reader: a data source's sheet ("Stock") or the language workbook's
// ("Napisy", row by row). A reader may refuse the file with EMyException; anything else is
// a fault.
#include "app/workbook_sheet.h"
#include "app/xls_reader.h"
#include "base/my_exception.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("workbook_fuzz");
  if (size < 1) return 0;
  const QString file = fuzz::WriteInput((data[0] & 1) ? QStringLiteral("book.xlsx") : QStringLiteral("book.xls"),
                                        data + 1, size - 1);
  if (file.isEmpty()) return 0;
  try {
    if (!(data[0] & 2)) {
      ReadWorkbookSheet(file, QStringLiteral("Stock"));
      return 0;
    }
    TXLSReader reader(file);
    if (reader.LoadFromFile()) {
      int rows = 0;
      for (reader.First(); !reader.Eof() && rows < 100000; reader.Next(), ++rows)
        reader.FieldByName(TXLSReader::KeyColumn);
    }
  } catch (const EMyException&) {
  }
  return 0;
}
