// libFuzzer target: arbitrary bytes as the files and the serial port the formula language
// reads: a text file of the line built-ins (LoadTextFile, its lines as UTF-8, written back and
// read again), a CSV file (TCSVFiles: opened with the delimiter, quote and header setting of
// the first three bytes, every record and field walked, searched, changed, added and
// deleted), and what a serial device sends to ReadPort (a pseudo-terminal of this process
// writes the bytes). The first byte: bit 0 the CSV file has a header row, bit 1 the bytes go
// to the port as well. Reads give text or fail cleanly; anything else is a fault.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

#include "base/my_exception.h"
#include "document/formula/ansi_text.h"
#include "document/formula/csv_files.h"
#include "document/formula/formula_line_files.h"
#include "document/formula/formula_ports.h"
#include "support/fuzz_support.h"

namespace {

void ReadLineFile(const QString& path) {
  FormulaText::TTextLines lines;
  if (!FormulaText::LoadTextFile(path, lines)) return;
  if (lines.Encoding == FormulaText::TTextEncoding::Ansi && lines.RawLines.size() != lines.Lines.size())
    __builtin_trap();
  TFormulaLineFiles files;
  if (TFormulaLineFiles::TEntry* entry = files.GetFile(path)) {
    for (int i = -1; i <= int(entry->Lines.Lines.size()); ++i) (void)TFormulaLineFiles::LineAsUtf8(*entry, i);
    // Within the lines, as the built-ins check the line number first (FINSERTLN, FERASELN).
    const int count = int(entry->Lines.Lines.size());
    TFormulaLineFiles::Insert(*entry, std::min(1, count), QStringLiteral("x"));
    TFormulaLineFiles::Erase(*entry, 0);
    if (entry->Lines.Encoding == FormulaText::TTextEncoding::Ansi &&
        entry->Lines.RawLines.size() != entry->Lines.Lines.size())
      __builtin_trap();
  }
  // Written back and read again: as many lines in the same encoding.
  const QString copy = fuzz::Folder() + QStringLiteral("/copy.txt");
  if (!FormulaText::SaveTextFile(copy, lines)) return;
  FormulaText::TTextLines again;
  if (!FormulaText::LoadTextFile(copy, again)) __builtin_trap();
  if (again.Encoding != lines.Encoding || again.Lines.size() != lines.Lines.size()) __builtin_trap();
}

void ReadCsvFile(const QString& path, QChar delimiter, QChar quote, bool header) {
  TCSVFiles files;
  if (!files.OpenFile(path, QString(delimiter), QString(quote), header)) return;
  const QString file = path;
  const int fields = files.FieldsCount(file);
  const int records = files.RecordCount(file);
  // An empty file opened with a header row counts -1 records, as CSVRECORDCOUNT has always said.
  if (records < (header ? -1 : 0) || fields < 0) __builtin_trap();
  QStringList names;
  for (int f = 0; f < fields && f < 64; ++f) names << files.GetFieldName(file, f);
  files.First(file);
  for (int r = 0; r < records && r < 256 && !files.EOF_(file); ++r) {
    for (const QString& field : names) (void)files.GetFieldValue(file, field);
    (void)files.GetFieldValue(file, QString::number(r));
    files.Next(file);
  }
  files.Last(file);
  files.Prev(file);
  files.Go(file, records / 2);
  files.Go(file, -1);
  files.Go(file, records + 1);
  if (!names.isEmpty()) {
    files.FindRecord(file, names.front(), QStringLiteral("1"));
    files.SetFieldValue(file, names.back(), QStringLiteral("a;\"b\""));
  }
  files.AddRecord(file);
  files.DelRecord(file, 0);
  files.DelRecord(file, records + 5);
  (void)files.GetPos(file);
  files.ClearFile(file);
  files.CloseFile(file);
}

// The bytes as a serial device sends them, read by ReadPort through a pseudo-terminal.
void ReadSerialPort(const QByteArray& bytes) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return;
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ::close(master);
    return;
  }
  const QString device = QString::fromLocal8Bit(::ptsname(master));
  {
    TFormulaPorts ports;
    ports.SetReadTimeouts(5, 0, 20);
    ports.SetCloseDelay(0);
    if (ports.OpenPort(device, 9600, 8, 0, 0, 0) >= 0) {
      // A terminal's buffer takes a few KiB; the device writes what it can.
      (void)::write(master, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 2048)));
      for (int i = 0; i < 4; ++i) {
        const QString text = ports.ReadPort(device);
        if (text.size() > 256 || text.contains(QChar(0))) __builtin_trap();
        if (text.isEmpty()) break;
      }
      ports.ClosePort(device);
    }
  }
  ::close(master);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("formula_files_fuzz");
  if (size < 3) return 0;
  const bool header = data[0] & 1;
  const bool toPort = data[0] & 2;
  const QChar delimiter = QLatin1Char(char(data[1]));
  const QChar quote = QLatin1Char(char(data[2]));
  const QString path = fuzz::WriteInput(QStringLiteral("formula.txt"), data + 3, size - 3);
  if (path.isEmpty()) return 0;
  try {
    ReadLineFile(path);
    ReadCsvFile(path, delimiter, quote, header);
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  if (toPort) ReadSerialPort(fuzz::Bytes(data + 3, size - 3));
  return 0;
}
