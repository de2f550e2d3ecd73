// libFuzzer target: arbitrary bytes as a dBase or FoxPro table (.dbf) with its memo file and
// code-page file, read into rows as a data source's folder of tables is. The input is split at
// the first "\nVLMEMO\n" and the first "\nVLCPG\n" after it: the table's bytes, the memo's
// bytes (written as both table.dbt and table.fpt, so that every kind of table finds one) and
// the .cpg text; a part that is absent is no file. The reader may refuse the files with
// EMyException; anything else is a fault.
#include <QFile>
#include <optional>

#include "base/my_exception.h"
#include "document/data_sources/dbf_table.h"
#include "support/fuzz_support.h"

namespace {

// Writes the given bytes as the file in the process's folder, or removes the file when there is none.
void Place(const QString& name, const QByteArray* part) {
  if (part) {
    fuzz::WriteInput(name, reinterpret_cast<const std::uint8_t*>(part->constData()), std::size_t(part->size()));
  } else {
    QFile::remove(fuzz::Folder() + u'/' + name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("dbf_table_fuzz");
  const QByteArray input = fuzz::Bytes(data, size);
  static const QByteArray memoMark("\nVLMEMO\n"), cpgMark("\nVLCPG\n");
  QByteArray table = input;
  std::optional<QByteArray> memo, cpg;
  if (const qsizetype at = input.indexOf(memoMark); at >= 0) {
    table = input.left(at);
    QByteArray rest = input.mid(at + memoMark.size());
    if (const qsizetype c = rest.indexOf(cpgMark); c >= 0) {
      cpg = rest.mid(c + cpgMark.size());
      rest.truncate(c);
    }
    memo = rest;
  }
  Place(QStringLiteral("table.dbf"), &table);
  Place(QStringLiteral("table.dbt"), memo ? &*memo : nullptr);
  Place(QStringLiteral("table.fpt"), memo ? &*memo : nullptr);
  Place(QStringLiteral("table.cpg"), cpg ? &*cpg : nullptr);
  try {
    const std::vector<QStringList> rows = ReadDbfTable(fuzz::Folder() + QStringLiteral("/table.dbf"));
    if (rows.empty()) __builtin_trap();  // the names' row is always there
    for (const QStringList& row : rows)
      if (row.size() != rows.front().size()) __builtin_trap();  // a value for every field
  } catch (const EMyException&) {
  }
  return 0;
}
