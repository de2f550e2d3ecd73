// verolant-mdb-reader: reads the tables of an Access file (.mdb, .accdb) through libmdb and
// writes them to standard output for the program's database layer (access_file.h), which runs
// it as a child process with a time limit: libmdb loops for ever on some damaged files, and a
// child can be stopped where a call inside the program could not.
//
//   verolant-mdb-reader tables FILE        one table name per line (system tables left out)
//   verolant-mdb-reader rows FILE TABLE    a line of column names, then a line per row
//
// Cells are separated by a tab and rows end with a newline; a backslash, tab, newline or
// carriage return inside a value is written as \\, \t, \n or \r, and a NULL as \N. Values are
// UTF-8 text: dates as yyyy-MM-dd (a time after it when the value has one), logicals as 1/0,
// numbers as libmdb writes them (with "."). Exit code 0 on success; 2 and a message on
// standard error otherwise.

// mdbtools.h includes glib inside extern "C", where glib's C++ templates cannot stand: glib first.
#include <glib.h>
#include <mdbtools.h>

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void WriteEscaped(const char* text, size_t length) {
  std::string out;
  out.reserve(length + 8);
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// libmdb writes warnings to standard error, endlessly on some damaged files: its stream goes
// to /dev/null and our own messages to a copy of the first one.
FILE* Messages = stderr;

int Fail(const std::string& message) {
  std::fprintf(Messages, "%s\n", message.c_str());
  std::fflush(Messages);
  return 2;
}

void SilenceLibraryWarnings() {
  const int copy = ::dup(STDERR_FILENO);
  if (copy < 0) return;
  FILE* stream = ::fdopen(copy, "w");
  if (!stream) return;
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0) return;
  ::dup2(null, STDERR_FILENO);
  ::close(null);
  Messages = stream;
}

struct TMdbCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};

std::string DateValue(const char* text) {
  std::string value(text);
  const std::string midnight = " 00:00:00";
  if (value.size() > midnight.size() && value.compare(value.size() - midnight.size(), midnight.size(), midnight) == 0)
    value.resize(value.size() - midnight.size());
  return value;
}

int ListTables(MdbHandle* mdb) {
  if (!mdb_read_catalog(mdb, MDB_TABLE)) return Fail("the table list cannot be read");
  for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
    WriteEscaped(entry->object_name, std::strlen(entry->object_name));
    std::fputc('\n', stdout);
  }
  return 0;
}

int WriteRows(MdbHandle* mdb, const char* tableName) {
  if (!mdb_read_catalog(mdb, MDB_TABLE)) return Fail("the table list cannot be read");
  MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<gchar*>(tableName), MDB_TABLE);
  if (!table) return Fail(std::string("no table \"") + tableName + "\"");
  if (!mdb_read_columns(table)) {
    mdb_free_tabledef(table);
    return Fail("the columns cannot be read");
  }
  mdb_rewind_table(table);
  const unsigned int count = table->num_cols;
  std::vector<std::unique_ptr<char[]>> values(count);
  std::vector<int> lengths(count, 0);
  for (unsigned int c = 0; c < count; ++c) {
    values[c] = std::make_unique<char[]>(MDB_BIND_SIZE);
    mdb_bind_column(table, int(c + 1), values[c].get(), &lengths[c]);
    auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
    if (c) std::fputc('\t', stdout);
    WriteEscaped(column->name, std::strlen(column->name));
  }
  std::fputc('\n', stdout);
  while (mdb_fetch_row(table)) {
    for (unsigned int c = 0; c < count; ++c) {
      auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
      if (c) std::fputc('\t', stdout);
      if (column->col_type == MDB_OLE) continue;  // pictures and documents: no text
      if (column->col_type != MDB_BOOL && lengths[c] == 0 && column->col_type != MDB_TEXT &&
          column->col_type != MDB_MEMO) {
        std::fputs("\\N", stdout);
        continue;
      }
      if (column->col_type == MDB_DATETIME) {
        const std::string date = DateValue(values[c].get());
        WriteEscaped(date.data(), date.size());
      } else {
        WriteEscaped(values[c].get(), std::strlen(values[c].get()));
      }
    }
    std::fputc('\n', stdout);
  }
  mdb_free_tabledef(table);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");  // numbers with "."
  SilenceLibraryWarnings();
  const bool tables = argc == 3 && std::strcmp(argv[1], "tables") == 0;
  const bool rows = argc == 4 && std::strcmp(argv[1], "rows") == 0;
  if (!tables && !rows) return Fail("usage: verolant-mdb-reader tables FILE | rows FILE TABLE");
  std::unique_ptr<MdbHandle, TMdbCloser> mdb(mdb_open(argv[2], MDB_NOFLAGS));
  if (!mdb) return Fail("not an Access database");
  mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
  mdb_set_shortdate_fmt(mdb.get(), "%Y-%m-%d");
  mdb_set_boolean_fmt_numbers(mdb.get());
  const int result = tables ? ListTables(mdb.get()) : WriteRows(mdb.get(), argv[3]);
  if (std::fflush(stdout) != 0) return Fail("the output cannot be written");
  return result;
}
