// Easy Plug barcodes: the #YB command of every kind with a type code, the human-readable line
// of GS1-128 written with #YT in the strip beside its bars, and the kinds that go as graphics.

#include "barcodes/codec/gs1_data.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/barcode_text_strip.h"
#include "printers/drivers/code128_runs.h"
#include "printers/drivers/easyplug/easyplug_printer.h"

#include <algorithm>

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

// The resident font of the GS1 text line: the larger one fits a 3.2 mm strip, the smaller
// one a 2.2 mm strip and a longer line. Height and character advance in tenths of a millimetre.
struct TStripFont {
  int Code;
  int Height;
  int Advance;
};

TStripFont EasyPlugStripFont(int depth, int length, int characters) {
  const TStripFont large{104, 29, 18};
  if (depth >= large.Height && large.Advance * characters <= length) return large;
  return {103, 20, 12};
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
    case bcEAN128:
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
  const bool human = frame.HumanReadable;
  const int allowance = frame.Allowance;
  const TFieldBox& box = frame.Box;
  const bool across = frame.Across;
  const int barHeight = int(Delphi::Round((frame.BarExtent() - 10) / 10.0));

  QString data = newValue;
  switch (kind) {
    case bcEAN128:
      data = GS1Code128Runs(barcode->GetEAN128());
      break;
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
  // GS1-128: the bars without the printer's line; the bracketed text follows in the strip.
  const bool ownText = kind == bcEAN128;
  const TFieldBox bars = ownText ? BarsBox(box, orientation, allowance) : box;
  const QString ratio =
      TakesRatio(kind) && thin > 0 ? QString::asprintf("P%.1f", double(wide) / double(thin)) : QString();
  SendCommand(DrawnPosition(bars, orientation, labelWidthMM, labelHeightMM, direction, moveX, moveY) +
              QStringLiteral("#YB") + BarcodeTypeCode(kind) +
              QStringLiteral("/%1").arg(RotationCode(orientation, direction)) + (human && !ownText ? u'M' : u'O') +
              (kind == bc2of5Sum ? QStringLiteral("C") : QString()) + ratio +
              QStringLiteral("/%1/%2/").arg(barHeight).arg(thin) + CounterSuffix(model, newStep) +
              QStringLiteral("/1/") + value + QStringLiteral("#G"));
  if (!ownText || !human) return true;

  const TFieldBox strip = TextStripBox(box, orientation, allowance);
  const QString text = Safe(BuildEAN128Data(barcode->GetEAN128(), edmBracketed, 5), model);
  const int depth = across ? strip.Width : strip.Height;
  const int along = across ? strip.Height : strip.Width;
  const TStripFont font = EasyPlugStripFont(depth, along, int(text.size()));
  const int length = int(text.size()) * font.Advance;
  // Centred along the bars and across the strip; a text longer than the bars starts with them.
  const int alongOffset = std::max(0, (along - length) / 2);
  const int acrossOffset = std::max(0, (depth - font.Height) / 2);
  const TFieldBox line = across ? TFieldBox{strip.Left + acrossOffset, strip.Top + alongOffset, font.Height, length}
                                : TFieldBox{strip.Left + alongOffset, strip.Top + acrossOffset, length, font.Height};
  SendCommand(DrawnPosition(line, orientation, labelWidthMM, labelHeightMM, direction, moveX, moveY) +
              QStringLiteral("#YT%1/%2//1/").arg(font.Code).arg(RotationCode(orientation, direction)) + text +
              QStringLiteral("#G"));
  return true;
}
