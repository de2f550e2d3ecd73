// libFuzzer target: arbitrary bytes as the output of the Access reader child
// (verolant-mdb-reader) as ReadAccessTableNames and ReadAccessTable parse it: lines of table
// names, or rows of tab-separated cells with backslash escapes. The child is a small script
// in the process's folder that prints the input; the file it is asked about is a minimal
// Jet 3 database header, so the checks before the child pass. The first byte chooses the
// reading (bit 0: the rows of a table, else the table names) and whether the child then
// fails (bit 1: exit 3, the bytes on its error output too). A read gives its lines or a
// clear error; anything else is a fault.
#include <QFile>
#include <QFileDevice>

#include "base/my_exception.h"
#include "document/data_sources/access_file.h"
#include "support/fuzz_support.h"

namespace {

// The database file and the reader script, written once; the input goes to "output".
QString AccessFuzzDatabase() {
  static const QString database = [] {
    QByteArray header(4096, '\0');
    header.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
    header.replace(4, 15, "Standard Jet DB");
    const QString file = fuzz::Folder() + QStringLiteral("/fuzz.mdb");
    fuzz::WriteInput(QStringLiteral("fuzz.mdb"), reinterpret_cast<const std::uint8_t*>(header.constData()),
                     std::size_t(header.size()));
    const QByteArray script =
        "#!/bin/sh\ncat \"$(dirname \"$0\")/output\"\n"
        "if [ -e \"$(dirname \"$0\")/fails\" ]; then cat \"$(dirname \"$0\")/output\" >&2; exit 3; fi\n";
    const QString reader =
        fuzz::WriteInput(QStringLiteral("reader.sh"), reinterpret_cast<const std::uint8_t*>(script.constData()),
                         std::size_t(script.size()));
    QFile::setPermissions(reader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("VEROLANT_MDB_READER", reader.toLocal8Bit());
    qputenv("VEROLANT_MDB_READER_TIMEOUT_MS", "10000");
    return file;
  }();
  return database;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("access_reader_fuzz");
  if (size < 1) return 0;
  const QString database = AccessFuzzDatabase();
  const bool rows = data[0] & 1;
  const QString fails = fuzz::Folder() + QStringLiteral("/fails");
  if (data[0] & 2)
    fuzz::WriteInput(QStringLiteral("fails"), data, 0);
  else
    QFile::remove(fails);
  if (fuzz::WriteInput(QStringLiteral("output"), data + 1, size - 1).isEmpty()) return 0;
  try {
    if (rows) {
      const std::vector<QStringList> table = ReadAccessTable(database, QStringLiteral("Items"));
      if (table.empty()) __builtin_trap();  // no rows is an error, not an empty table
    } else {
      (void)ReadAccessTableNames(database);
    }
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  return 0;
}
