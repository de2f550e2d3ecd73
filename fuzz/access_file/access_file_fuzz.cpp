// libFuzzer target: arbitrary bytes as an Access database file (.mdb or .accdb): the check of
// its header and size in this process (CheckAccessFile), then, for a file that passes, the
// Access reader child (verolant-mdb-reader, libmdb) on it as a data source runs it: its table
// names, then the rows of the first table. The child's own faults stay in the child (it is
// stopped or fails, and the read says the file is damaged); this process gives tables, rows or
// a clear error. The first byte chooses the extension (bit 0: .accdb); the rest is the file.
#include "base/my_exception.h"
#include "document/data_sources/access_file.h"
#include "support/fuzz_support.h"

#ifndef VEROLANT_MDB_READER_PROGRAM
#error "the build names the reader program"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("access_file_fuzz");
  static const bool reader = [] {
    qputenv("VEROLANT_MDB_READER", VEROLANT_MDB_READER_PROGRAM);
    qputenv("VEROLANT_MDB_READER_TIMEOUT_MS", "5000");
    return true;
  }();
  (void)reader;
  if (size < 1) return 0;
  const QString file =
      fuzz::WriteInput(data[0] & 1 ? QStringLiteral("input.accdb") : QStringLiteral("input.mdb"), data + 1, size - 1);
  if (file.isEmpty()) return 0;
  try {
    CheckAccessFile(file);
    const QStringList tables = ReadAccessTableNames(file);
    if (!tables.isEmpty()) {
      const std::vector<QStringList> rows = ReadAccessTable(file, tables.front());
      if (rows.empty()) __builtin_trap();  // no columns is an error, not an empty table
    }
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  return 0;
}
