#include "printers/printer_control.h"

#include "base/delphi_rtl.h"
#include "app/printer_info.h"
#include "printers/dpl_command_table.h"
#include "printers/factory_printers.h"
#include "printers/printer_session.h"
#include "printers/thermal_printer.h"

namespace {

const QByteArray CRLF = QByteArrayLiteral("\r\n");
constexpr char ESC = 27;
// The end of a TPCL command.
const QByteArray TecEnd = QByteArray("\n\0", 2);

// The DPL table entries the commands use.
constexpr int DplReset = 1, DplPause = 3, DplStop = 4, DplMediaLength = 10, DplGapMedia = 11, DplFeed = 14,
              DplBlackMark = 25;

enum class TControlFamily { None, Astromed, Avery, Citizen, Zebra, Tec, TSC };

TControlFamily ControlFamilyOf(TPrinters model) {
  if (AstromedModels.Contains(model)) return TControlFamily::Astromed;
  if (AveryModels.Contains(model)) return TControlFamily::Avery;
  if (CitizenModels.Contains(model)) return TControlFamily::Citizen;
  if (ZebraModels.Contains(model)) return TControlFamily::Zebra;
  if (TecModels.Contains(model)) return TControlFamily::Tec;
  if (TSCModels.Contains(model)) return TControlFamily::TSC;
  return TControlFamily::None;
}

QByteArray Framed(char prefix, const char* text, const QByteArray& end = QByteArray()) {
  return QByteArray(1, prefix) + text + end;
}

QByteArray DoubleHeatSequence(char stx, bool on) {
  const QByteArray state = on ? QByteArrayLiteral("ON") : QByteArrayLiteral("OFF");
  return QByteArrayLiteral("~!!") + CRLF + QByteArray(1, stx) + ESC + "~A" + CRLF + "DOUBLE HEAT MENU:" + state + CRLF +
         "DOUBLE HEAT:" + state + CRLF + "END" + CRLF;
}

// The media length of a continuous-stock test in hundredths of an inch; empty when the
// direction names no side.
QByteArray MediaLengthDigits(const TTestMedia& media) {
  int length = 0;
  switch (media.Direction) {
    case pdTopDown:
    case pdDownTop:
      length = media.HeightMM;
      break;
    case pdLeftRight:
    case pdRightLeft:
      length = media.WidthMM;
      break;
    default:
      return QByteArray();
  }
  return QByteArray::number(static_cast<qlonglong>(Delphi::Round(length / 2.54))).rightJustified(4, '0');
}

QList<QByteArray> CitizenTest(TPrinters model, const TControlFrame& frame, const TDPLCommandTable& dpl,
                              const TTestMedia& media) {
  QList<QByteArray> commands;
  switch (media.PaperKind) {
    case 0:
      commands << dpl[DplGapMedia] << dpl[DplMediaLength] + "0000" + CRLF;
      break;
    case 1:
      commands << dpl[DplMediaLength] + MediaLengthDigits(media) + CRLF;
      break;
    case 2:
      commands << dpl[DplBlackMark];
      break;
    default:
      break;  // holes or notches: the printer finds them itself
  }
  if (model == pmCLP521) commands << Framed(frame.STX, "T");
  commands << Framed(frame.STX, "Z");
  return commands;
}

}  // namespace

QList<QByteArray> PrinterControlCommands(TPrinters model, TPrinterControl control, const TControlFrame& frame,
                                         const std::optional<TTestMedia>& media) {
  if (control == TPrinterControl::DoubleHeatOn || control == TPrinterControl::DoubleHeatOff) {
    if (!DoubleHeatModels.Contains(model)) return {};
    return {DoubleHeatSequence(frame.STX, control == TPrinterControl::DoubleHeatOn)};
  }
  const TDPLCommandTable freshTable;
  const TDPLCommandTable& dpl = frame.DPL ? *frame.DPL : freshTable;
  const char soh = frame.SOH, stx = frame.STX;
  using C = TPrinterControl;
  switch (ControlFamilyOf(model)) {
    case TControlFamily::Astromed:
      switch (control) {
        case C::Reset:
          return {Framed(soh, "SR", CRLF)};
        case C::Pause:
          return {Framed(soh, "LP", CRLF)};
        case C::Feed:
          return {Framed(soh, "LP", CRLF), Framed(soh, "SF", CRLF), Framed(soh, "LP", CRLF)};
        case C::Stop:
          return {Framed(soh, "CB", CRLF)};
        default:
          return {};
      }
    case TControlFamily::Avery:
      if (control == C::Reset) return {QByteArrayLiteral("#!CA")};
      return {};
    case TControlFamily::Zebra:
      switch (control) {
        case C::Reset:
          return {QByteArrayLiteral("~JR") + CRLF};
        case C::Pause:
          return {QByteArrayLiteral("~PP") + CRLF};
        case C::Feed:
          return {QByteArrayLiteral("~PH") + CRLF};
        case C::Stop:
          return {QByteArrayLiteral("~JP") + CRLF};
        case C::Test:
          return {QByteArrayLiteral("~WC")};
        default:
          return {};
      }
    case TControlFamily::Tec:
      if (control == C::Reset) return {Framed(ESC, "WR", TecEnd)};
      if (control == C::Feed) return {Framed(ESC, "T20C51", TecEnd)};
      return {};
    case TControlFamily::TSC:
      switch (control) {
        case C::Reset:
          return {Framed(ESC, "!R")};
        case C::Pause:
          return {Framed(ESC, "!P")};
        case C::Feed:
          return {Framed(ESC, "!F")};
        case C::Stop:
          return {Framed(ESC, "!.")};
        case C::Test:
          return {QByteArrayLiteral("SELFTEST")};
        case C::Cut:
          return {QByteArrayLiteral("CUT")};
        default:
          return {};
      }
    case TControlFamily::Citizen:
      switch (control) {
        case C::Reset:
          return {dpl[DplReset]};
        case C::Pause:
          return {dpl[DplPause]};
        case C::Feed:
          return {dpl[DplFeed]};
        case C::Stop:
          return {dpl[DplStop]};
        case C::Test:
          if (!media) return {};
          return CitizenTest(model, frame, dpl, *media);
        case C::Cut:
          return {Framed(stx, "V0", CRLF), Framed(stx, "F", CRLF), Framed(stx, "V1", CRLF), Framed(stx, "o", CRLF)};
        default:
          return {};
      }
    case TControlFamily::None:
      break;
  }
  return {};
}

QList<QByteArray> PrinterControlCommands(const TThermalPrinter& printer, TPrinterControl control,
                                         const std::optional<TTestMedia>& media) {
  return PrinterControlCommands(printer.Model(), control,
                                TControlFrame{printer.SOH, printer.STX, &printer.DPLCommands()}, media);
}

bool HasPrinterControl(TPrinters model, TPrinterControl control) {
  return !PrinterControlCommands(model, control, TControlFrame{}, TTestMedia{}).isEmpty();
}

bool CanCalibrateSensor(TPrinters model) { return AstromedModels.Contains(model) || DoubleHeatModels.Contains(model); }

bool SendPrinterControl(TThermalPrinter& printer, const QList<QByteArray>& commands) {
  if (commands.isEmpty()) return false;
  TPrinterSession session(printer);
  session.Open();
  for (const QByteArray& command : commands) printer.SendCommand(command);
  session.Close();
  return true;
}

std::unique_ptr<TThermalPrinter> MakeControlDriver(const TPrinterInfo& info) {
  std::unique_ptr<TThermalPrinter> driver = FactoryPrinters().CreateThermalPrinter(info.Model, info.PortName, nullptr);
  driver->SetPortName(info.PortName);
  driver->BaudRate = static_cast<int>(info.PortBaudRate);
  driver->ByteSize = info.PortByteSize;
  driver->Parity = info.PortParity;
  driver->ChangeCommandSet(info.UseAS400);
  return driver;
}
