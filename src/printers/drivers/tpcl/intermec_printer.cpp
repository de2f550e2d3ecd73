// The Intermec models on the TPCL job frame: header, issue and fields at a dot origin.

#include "printers/drivers/tpcl/intermec_printer.h"

#include "app/language.h"
#include "barcodes/linear/barcode_kinds.h"
#include "base/my_exception.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "printers/drivers/tpcl/tpcl_command.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"

namespace {

bool HasIntermecField(TBarcodes kind) {
  switch (kind) {
    case bc3of9:
    case bc128:
    case bcEAN13:
    case bcEAN8:
    case bcUPCA:
    case bc93:
    case bc2of5Sum:
    case bc2of5:
    case bcRFID:
      return true;
    default:
      return false;
  }
}

constexpr int CutAtEndOfJob = 9999;

}  // namespace

TIntermecsPrinters::TIntermecsPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                                       IPrinterLabel* thermalLabel)
    : TTecPrinter(comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  SetModel(pmIntermec3400A);
}

TIntermecsPrinters::TIntermecsPrinters(int comPort, IPrinterLabel* thermalLabel) : TTecPrinter(comPort, thermalLabel) {
  SetModel(pmIntermec3400A);
}

TIntermecsPrinters::TIntermecsPrinters(const QString& portName, IPrinterLabel* thermalLabel)
    : TTecPrinter(portName, thermalLabel) {
  SetModel(pmIntermec3400A);
}

TIntermecsPrinters::TIntermecsPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TTecPrinter(printer, thermalLabel) {}

void TIntermecsPrinters::SendPrintOutOffset(int) {}
void TIntermecsPrinters::SendAfterPrintOffset(int) {}
void TIntermecsPrinters::DoPrinterReset() {}
void TIntermecsPrinters::AfterLabelElements(int, int, int, std::uint16_t) {}

int TIntermecsPrinters::CutField() const {
  const int cut = FThermalLabel ? FThermalLabel->CutNumber() : 0;
  return cut == CutAtEndOfJob ? 0 : cut;
}

bool TIntermecsPrinters::SendLabelHeader1(bool, int, int, int) {
  if (!FThermalLabel) return true;
  if (CutField() > 999 || CutField() < 0)
    throw EMyException(GetLangText(QStringLiteral("strCutCountTooLarge"))
                           .replace(QLatin1String("%s"), QString::number(FThermalLabel->CutNumber())));
  SendCommand(LabelSizeCommand() + DensityCommand() + TpclCommand(QStringLiteral("C")));
  return true;
}

void TIntermecsPrinters::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName,
                                     bool withoutPrint) {
  const bool sendOnly = FThermalLabel && FThermalLabel->SendAndDontPrint();
  TLanguageDriver::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint || sendOnly);
  if (!FThermalLabel) return;
  const bool peeler = dynamic_cast<const TPeelerOffset*>(FThermalLabel->LabelActiveOffset()) != nullptr;
  SendPrintCommand(IssueCommand(quantity, CutField(), peeler ? QStringLiteral("D") : QStringLiteral("C"), 2),
                   withoutPrint || sendOnly);
}

QString TIntermecsPrinters::CornerPlacement(int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                            IThObjectModel& model) const {
  const TFieldBox box = TurnOntoLabel({model.GetLeftMM(), model.GetTopMM(), model.GetWidthMM(), model.GetHeightMM()},
                                      labelHeightMM, direction);
  return QStringLiteral("o%1,%2;").arg(MMtoDots(box.Left + moveX, 0)).arg(MMtoDots(box.Top + moveY, 0));
}

QString TIntermecsPrinters::FormatFieldLocation(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                                int, IThObjectModel& model) {
  const TFieldBox box = TurnOntoLabel({model.GetLeftMM(), model.GetTopMM(), model.GetWidthMM(), model.GetHeightMM()},
                                      labelHeightMM, direction);
  return QString::asprintf("%.4d%.4d", MMtoDots(box.Top + moveY, 0), MMtoDots(box.Left + moveX, 0));
}

QString TIntermecsPrinters::FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                                               int moveX, int moveY, IThObjectModel& model) {
  return FormatDPLTextFieldRecord(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
}

bool TIntermecsPrinters::PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, const QString&, std::int64_t newStep, int column,
                                        IThObjectModel& model) {
  return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetText(), newStep, column, model);
}

bool TIntermecsPrinters::PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, const QString& text, std::int64_t newStep, int column,
                                        IThObjectModel& model) {
  QString command = QString::asprintf("PC%.2d%.1d;", model.GetObjectIndex(), column) +
                    FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
  if (model.GetIsCounter() && newStep != 0) command += u',' + TpclSigned(newStep, 10);
  SendCommand(TpclCommand(command + u'=' + Safe(text, model)));
  return true;
}

bool TIntermecsPrinters::HasBarcodeCommand(IObModelBarCode& barcode) { return HasIntermecField(barcode.GetKind()); }

bool TIntermecsPrinters::PrintBarCode(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                      const QString&, std::int64_t newStep, int column, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return true;
  const QString origin = CornerPlacement(labelHeightMM, direction, moveX, moveY, model);
  if (IsSentOnlyAsBitmap(model)) {
    SendInlineGraphic(origin, direction, column, model);
    return true;
  }
  const TBarcodes kind = barcode->GetKind();
  if (kind == bcRFID) {
    SendCommand(TpclCommand(QStringLiteral("XB01;0000,0000,r=") + Safe(model.GetText(), model)));
    return true;
  }
  const bool humanReadable = barcode->GetHumanReadable();
  const TFontOrientation orientation = model.GetOrientation();
  const int rotation = FieldQuarterTurns(orientation, direction);
  const bool across = orientation == fo90 || orientation == fo270;
  const int height = (across ? model.GetWidthDots() : model.GetHeightDots()) - (humanReadable ? 30 : 0);
  const std::int64_t step = model.GetIsCounter() ? newStep : 0;
  QString data;
  QString parameters = BarcodeParameters(*barcode, kind, rotation, height, step, humanReadable, data);
  if (kind == bc128 && barcode->GetSubset128() == ssAuto) parameters.replace(0, 3, QStringLiteral("A,3"));
  if (kind == bc2of5) parameters.replace(0, 3, QStringLiteral("O,3"));
  SendCommand(TpclCommand(QString::asprintf("XB%.2d;", model.GetObjectIndex() + 1) + origin + parameters + u'=' +
                          Safe(data, model)));
  return true;
}
