#include "app/true_type_screen_setting.h"

#include "app/my_ini_file.h"

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kKey = QStringLiteral("TrueAutoLineBreaksImage");
}  // namespace

bool ReadTrueAutoLineBreaksImage(const TMyIniFile& ini) {
  return ini.ReadBool(kSection, kKey, DefaultTrueAutoLineBreaksImage);
}

void WriteTrueAutoLineBreaksImage(TMyIniFile& ini, bool value) { ini.WriteBool(kSection, kKey, value); }
