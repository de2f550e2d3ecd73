#include "printers/print_speed_code.h"

#include "base/delphi_rtl.h"

namespace {

constexpr TPrinterSet LetterCodeModels{pmCitizen290,        pmDmaxTitan, pmDmaxProdigyPlus, pmCLP9001,
                                       pmDmaxProdigyMax300, pmCLS700,    pmCLS700R};
constexpr TPrinterSet HexLetterModels{pmTecBSX4T, pmTecBSX5T, pmTecBEX4T1, pmTecBEX4T2};

}  // namespace

QString PrintSpeedCode(TPrintSpeed speed, TPrinters model) {
  if (LetterCodeModels.Contains(model)) {
    // 2 ips is "C", each further inch two letters on, up to 12 ips.
    if (speed >= spd2in && speed <= spd12in) return QString(QChar('C' + 2 * (int(speed) - int(spd2in))));
    return QStringLiteral("E");
  }
  if (TSCModels.Contains(model)) {
    switch (speed) {
      case spd1in:
        return QStringLiteral("1.0");
      case spd2in:
        return QStringLiteral("2.0");
      case spd3in:
        return QStringLiteral("3.0");
      case spd1_5in:
        return QStringLiteral("1.5");
      default:
        break;
    }
  }
  const bool hex = HexLetterModels.Contains(model);
  if (speed == spd0in || int(speed) < 0 || int(speed) > 36) return QStringLiteral("3");
  if (speed == spd10in) return hex ? QStringLiteral("A") : QStringLiteral("10");
  if (speed == spd12in) return hex ? QStringLiteral("C") : QStringLiteral("12");
  if (speed == spd14in) return hex ? QStringLiteral("E") : QStringLiteral("14");
  return QString::number(int(speed));
}

int TenthMMToHundredthInch(int value) { return static_cast<int>(Delphi::Round(value / 2.54)); }
