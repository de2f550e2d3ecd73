#include "app/printer_info.h"

#include "app/my_ini_file.h"

void TPrinterInfo::ReadFromINI(const TMyIniFile& iniFile, const QString& sectionName) {
  PrinterName = iniFile.ReadString(sectionName, "Name", QStringLiteral("Drukarka domyślna"));
  Model = iniFile.ReadInteger(sectionName, "Model", DefaultPrinterInfoModel);
  PortName = iniFile.ReadString(sectionName, "PortName", QStringLiteral("LPT1:"));
  IsGlobal = iniFile.ReadBool(sectionName, "IsGlobal", false);
}

QString PrinterOptionsSection(int number) {
  return QStringLiteral("PrinterOptions_%1").arg(number, 3, 10, QChar('0'));
}
