// libFuzzer target: arbitrary bytes as a delimited text file (CSV, TXT) of a data source,
// read as a label's table is: decoded (byte-order marks, UTF-8, the ANSI code page), split
// into rows by the delimiter, then imported into an in-memory SQLite table. The first byte
// chooses the settings: its low three bits the delimiter (detected, ",", ";", TAB, "|",
// blank, or the second byte), bit 3 whether the first row names the columns. The reader
// may refuse the file with EMyException; anything else is a fault.
#include <QSqlDatabase>

#include "base/my_exception.h"
#include "document/data_sources/delimited_text.h"
#include "document/data_sources/memory_import.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("delimited_text_fuzz");
  if (size < 2) return 0;
  const std::uint8_t settings = data[0];
  QChar delimiter;  // null: detected from the first line
  switch (settings & 7) {
    case 1:
      delimiter = u',';
      break;
    case 2:
      delimiter = u';';
      break;
    case 3:
      delimiter = u'\t';
      break;
    case 4:
      delimiter = u'|';
      break;
    case 5:
      delimiter = u' ';
      break;
    case 6:
      delimiter = QChar(char16_t(data[1]));
      break;
    default:
      break;
  }
  const bool hasHeader = settings & 8;
  const QString file = fuzz::WriteInput(QStringLiteral("table.csv"), data + 2, size - 2);
  if (file.isEmpty()) return 0;
  static QSqlDatabase db = [] {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("delimited_text_fuzz"));
    d.setDatabaseName(QStringLiteral(":memory:"));
    d.open();
    return d;
  }();
  try {
    const std::vector<QStringList> rows = ReadDelimitedTextFile(file, delimiter);
    ImportRows(db, QStringLiteral("table.csv"), rows, hasHeader);
  } catch (const EMyException&) {
  }
  return 0;
}
