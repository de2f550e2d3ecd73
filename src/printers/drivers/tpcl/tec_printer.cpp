// The TPCL job frame: construction, the header, the issue and the printer reset.

#include "printers/drivers/tpcl/tec_printer.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/field_placement.h"
#include "printers/drivers/tpcl/tpcl_command.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"

namespace {

// The sensor digit of the issue: gaps and holes 2, continuous paper 0, black marks 1.
int SensorDigit(int paperKind) {
  switch (paperKind) {
    case 1:
      return 0;
    case 2:
      return 1;
    default:
      return 2;
  }
}

[[noreturn]] void RefuseCutCount(int count) {
  throw EMyException(
      GetLangText(QStringLiteral("strCutCountTooLarge")).replace(QLatin1String("%s"), QString::number(count)));
}

}  // namespace

TTecPrinter::TTecPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmTecBSX4T, comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  MediatorPerObject = true;
}

TTecPrinter::TTecPrinter(int comPort, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmTecBSX4T, comPort, thermalLabel) {
  MediatorPerObject = true;
}

TTecPrinter::TTecPrinter(const QString& portName, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmTecBSX4T, portName, thermalLabel) {
  MediatorPerObject = true;
}

TTecPrinter::TTecPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TLanguageDriver(printer, thermalLabel) {
  MediatorPerObject = true;
}

void TTecPrinter::GetOptions(QStringList& list) {
  TLanguageDriver::GetOptions(list);
  if (TecModels.Contains(FModel)) list << GetLangText(QStringLiteral("strApplicator"));
}

void TTecPrinter::SendPrintOutOffset(int value) {
  SendCommand(TpclCommandStart + "AX;" + TpclSigned(value, 3).toLatin1() + ",");
  FFeedAdjustmentOpen = true;
}

void TTecPrinter::SendAfterPrintOffset(int value) {
  const QByteArray head = FFeedAdjustmentOpen ? QByteArray() : TpclCommandStart + "AX;+000,";
  FFeedAdjustmentOpen = false;
  SendCommand(head + TpclSigned(value, 3).toLatin1() + ",+00" + TpclCommandEnd);
}

QByteArray TTecPrinter::LabelSizeCommand() const {
  const bool sideways = IsSideways(FThermalLabel->PrintDirection());
  const int length = sideways ? FThermalLabel->WidthMM() : FThermalLabel->HeightMM();
  const int across = sideways ? FThermalLabel->HeightMM() : FThermalLabel->WidthMM();
  const int columns = std::max(1, FThermalLabel->Columns());
  const int width = across * columns + FThermalLabel->ColumnGap() * (columns - 1);
  return TpclCommand(QString::asprintf("D%.5d,%.4d,%.5d", length + 20, width, length));
}

QByteArray TTecPrinter::DensityCommand() const {
  return TpclCommand(QStringLiteral("AY;%1,0").arg(TpclSigned(FThermalLabel->HeadHeat() - 10, 2)));
}

bool TTecPrinter::SendLabelHeader1(bool, int, int, int) {
  if (!FThermalLabel) return true;
  RefuseFieldNumberZero();
  if (auto* cutter = dynamic_cast<const TCutterOffset*>(FThermalLabel->LabelActiveOffset()))
    if (cutter->CutNumber > 999) RefuseCutCount(cutter->CutNumber);
  SendCommand(LabelSizeCommand());
  // The print-out and add-on offsets form one AX command (this family always sends both).
  FFeedAdjustmentOpen = false;
  SendOffsetToPrinter(FThermalLabel->LabelPrintOutOffset());
  SendOffsetToPrinter(FThermalLabel->LabelActiveOffset());
  // An add-on offset that sends nothing (none, rewinder) still closes the command.
  if (FFeedAdjustmentOpen) SendAfterPrintOffset(0);
  SendCommand(DensityCommand());
  SendCommand(TpclCommand(QStringLiteral("C")));
  SendCommand(TpclCommand(QStringLiteral("@003;") + TpclSigned(FThermalLabel->RFIDOffset(), 4)));
  TecBarcodeCounter = 0;
  return true;
}

QByteArray TTecPrinter::IssueCommand(int quantity, int cutInterval, const QString& mode, int ribbon) const {
  const TPrintDirection direction = FThermalLabel->PrintDirection();
  const int orientation = direction == pdDownTop || direction == pdRightLeft ? 1 : 0;
  return TpclCommand(
      QString::asprintf("XS;I,%.4d,%.3d%d", quantity, cutInterval, SensorDigit(FThermalLabel->PaperKind())) + mode +
      PrintSpeedCode(FThermalLabel->PrintSpeed(), FModel) + QString::asprintf("%d%d1", ribbon, orientation));
}

void TTecPrinter::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) {
  const bool sendOnly = FThermalLabel && FThermalLabel->SendAndDontPrint();
  TLanguageDriver::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint || sendOnly);
  if (!FThermalLabel) return;
  const TPrinterOffset* active = FThermalLabel->LabelActiveOffset();
  int cut = 0;
  if (auto* cutter = dynamic_cast<const TCutterOffset*>(active)) cut = cutter->CutNumber;
  QString mode = QStringLiteral("C");
  if (dynamic_cast<const TApplicatorOffset*>(active))
    mode = QStringLiteral("E");
  else if (dynamic_cast<const TPeelerOffset*>(active))
    mode = QStringLiteral("D");
  int ribbon = 0;
  if (PrintMode == pmDirectThermal)
    ribbon = RibbonSaver ? 3 : 0;
  else
    ribbon = RibbonSaver ? 1 : 2;
  SendPrintCommand(IssueCommand(quantity, cut, mode, ribbon), withoutPrint || sendOnly);
}

void TTecPrinter::DoPrinterReset() { ResetPrinter({TpclCommand(QStringLiteral("WR")), 0, 0, {}}); }
