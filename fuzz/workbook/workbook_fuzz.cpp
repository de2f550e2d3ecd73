// libFuzzer target: arbitrary bytes as a spreadsheet workbook, .xls (BIFF through freexl)
// or .xlsx (a ZIP of XML parts through QuaZip); bit 0 of the first byte chooses. The
// readers take a file name, so each input is written to a file of the process's folder.
// Bit 1 chooses the reader: a data source's sheet ("Stock") or the language workbook's
// ("Napisy", row by row). With bit 2 the rest is no file but the members of an .xlsx, each a
// name, NUL, its XML, NUL, which are zipped first: a changed part then reaches the sheet
// reader instead of failing the ZIP's checksum. A reader may refuse the file with
// EMyException; anything else is a fault.
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "app/workbook_sheet.h"
#include "app/xls_reader.h"
#include "base/my_exception.h"
#include "support/fuzz_support.h"

namespace {

// The members "name\0content\0..." zipped into an .xlsx file; empty when it cannot be written.
QString ZippedParts(const QByteArray& parts) {
  const QString path = fuzz::Folder() + QStringLiteral("/parts.xlsx");
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdCreate)) return {};
  const QList<QByteArray> pieces = parts.split('\0');
  for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
    QuaZipFile part(&zip);
    if (pieces[i].isEmpty() || !part.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(pieces[i]))))
      continue;
    part.write(pieces[i + 1]);
    part.close();
  }
  zip.close();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("workbook_fuzz");
  if (size < 1) return 0;
  const QString file = (data[0] & 4)
                           ? ZippedParts(fuzz::Bytes(data + 1, size - 1))
                           : fuzz::WriteInput((data[0] & 1) ? QStringLiteral("book.xlsx") : QStringLiteral("book.xls"),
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
