// Easy Plug barcodes: the #YB command of every kind with a type code, and the kinds that go
// as graphics (GS1-128 among them, whose FNC1 characters the graphic carries).

#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/barcode_text_strip.h"
#include "printers/drivers/command_text.h"
#include "printers/drivers/easyplug/easyplug_printer.h"

namespace {

bool TakesRatio(TBarcodes kind) {
  switch (kind) {
    case bc3of9:
    case bc2of5:
    case bc93:
    case bc2of5Sum:
    case bcQuenvale:
    case bcCodabar:
    case bc2of5Morsk:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString TAverysPrinters::BarcodeTypeCode(TBarcodes kind) {
  switch (kind) {
    case bc3of9:
      return QStringLiteral("7");
    case bc2of5:
    case bcQuenvale:
    case bc2of5Morsk:
    case bc2of5Sum:
      return QStringLiteral("4");
    case bc128:
    case bcEAN128Dalkor:
      return QStringLiteral("13");
    case bcEAN13:
    case bcEAN13Var:
      return QStringLiteral("1");
    case bcEAN8:
      return QStringLiteral("0");
    case bcUPCA:
      return QStringLiteral("16");
    case bcEAN2:
      return QStringLiteral("24");
    case bc93:
      return QStringLiteral("3");
    case bcCodabar:
      return QStringLiteral("8");
    default:
      return QString();
  }
}

bool TAverysPrinters::HasBarcodeCommand(IObModelBarCode& barcode) {
  return !BarcodeTypeCode(barcode.GetKind()).isEmpty();
}

bool TAverysPrinters::PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                   const QString& newValue, std::int64_t newStep, int, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return true;
  if (IsSentOnlyAsBitmap(model)) {
    PlaceNumberedGraphic(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
    return true;
  }
  // Easy Plug measures in tenths of a millimetre and gives the bar height in millimetres,
  // less a millimetre of margin.
  const TBarcodeFieldFrame frame = ReadBarcodeFieldFrame(
      *barcode, model, TFieldBox{model.GetLeftMM(), model.GetTopMM(), model.GetWidthMM(), model.GetHeightMM()});
  const TBarcodes kind = frame.Kind;
  const TFontOrientation orientation = frame.Orientation;
  const int thin = frame.ThinBar;
  const int wide = frame.WideBar;
  const TFieldBox& box = frame.Box;
  const int barHeight = int(Delphi::Round((frame.BarExtent() - 10) / 10.0));

  QString data = newValue;
  switch (kind) {
    case bcEAN13:
    case bcEAN13Var:
      data = data.left(12);
      break;
    case bc128:
    case bcEAN128Dalkor: {
      const TSubset128 subset = barcode->GetSubset128();
      if (subset != ssAuto) data = QLatin1String(subset == ssA ? "A" : subset == ssB ? "B" : "C") + data;
      break;
    }
    default:
      break;
  }
  const QString value = Safe(data, model);
  const QString ratio =
      TakesRatio(kind) && thin > 0 ? QString::asprintf("P%.1f", double(wide) / double(thin)) : QString();
  QString command = DrawnPosition(box, orientation, labelWidthMM, labelHeightMM, direction, moveX, moveY);
  command.reserve(command.size() + value.size() + 64);
  command.append(u"#YB").append(BarcodeTypeCode(kind)).append(u'/');
  AppendDecimal(command, RotationCode(orientation, direction));
  command.append(frame.HumanReadable ? u'M' : u'O');
  if (kind == bc2of5Sum) command.append(u'C');
  command.append(ratio).append(u'/');
  AppendDecimal(command, barHeight);
  command.append(u'/');
  AppendDecimal(command, thin);
  command.append(u'/');
  AppendCounterSuffix(command, model, newStep);
  command.append(u"/1/").append(value).append(u"#G");
  SendCommand(command);
  return true;
}
