// libFuzzer target: arbitrary bytes as one of the program's INI files, read as the program
// reads its settings: every section and key, as text and through the typed reads (numbers,
// flags, decimals, colours, a stored enumeration). The lines it gives are read again into a
// copy, which must hold the same values: a setting read and written back is not lost or
// changed. Reading never throws for a readable file; anything but a return is a fault.
#include "app/my_ini_file.h"
#include "support/fuzz_support.h"

namespace {

// The values by section and key, as ReadString gives them.
QStringList AllValues(const TMyIniFile& ini) {
  QStringList values;
  for (const QString& section : ini.ReadSections())
    for (const QString& key : ini.ReadSection(section)) values << ini.ReadString(section, key, QStringLiteral("\x01"));
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("ini_file_fuzz");
  const QString file = fuzz::WriteInput(QStringLiteral("settings.ini"), data, size);
  if (file.isEmpty()) return 0;
  TMyIniFile ini(file);
  ini.SetAutoSave(false);
  for (const QString& section : ini.ReadSections()) {
    ini.ReadSectionValues(section);
    for (const QString& key : ini.ReadSection(section)) {
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0.0);
      ini.ReadTColor(section, key, 0);
      ini.ReadInteger(section, key, TDPI(0));
      ini.ValueExists(section, key);
    }
  }
  const std::unique_ptr<TMyIniFile> copy = TMyIniFile::CopyIniFile(ini);
  if (AllValues(*copy) != AllValues(ini)) __builtin_trap();  // a value changed on its way back
  return 0;
}
