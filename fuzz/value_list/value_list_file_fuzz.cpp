// libFuzzer target: arbitrary bytes as the list file the new-values dialog offers an object's
// values from (ReadValueListFile: UTF-16, UTF-8 or the ANSI code page, byte-order marks, CR LF,
// LF or CR line ends). Every value is a line of its own: none holds a line feed or ends with a
// carriage return, and the first does not start with a byte-order mark, however many the file
// starts with. Anything else is a fault.
#include "app/value_list_file.h"
#include "base/my_exception.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("value_list_file_fuzz");
  const QString file = fuzz::WriteInput(QStringLiteral("Name.txt"), data, size);
  if (file.isEmpty()) return 0;
  try {
    const QStringList values = ReadValueListFile(file);
    for (const QString& value : values)
      if (value.contains(u'\n') || value.endsWith(u'\r')) __builtin_trap();
    if (!values.isEmpty() && values.front().startsWith(QChar(0xFEFF))) __builtin_trap();
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  return 0;
}
