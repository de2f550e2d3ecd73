// EPL2 barcodes: the B command of every kind with a type code, the human-readable line of
// GS1-128 written with A in the strip under its bars, and the kinds that go as graphics.

#include "barcodes/codec/gs1_data.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/barcode_text_strip.h"
#include "printers/drivers/code128_runs.h"
#include "printers/drivers/epl2/epl2_printer.h"

#include <algorithm>

namespace {

// The resident font the GS1 text is written in: its number and cell in dots (width with the
// gap between characters, height).
struct TEpl2Font {
  int Number;
  int Advance;
  int Height;
};

// The largest resident font whose line of characters fits the strip (depth across the bars,
// length along them); font 1 when none does.
TEpl2Font StripFont(int depth, int length, int characters, TDPI dpiType) {
  static const TEpl2Font at200[] = {{1, 10, 12}, {2, 12, 16}, {3, 14, 20}, {4, 16, 24}, {5, 34, 48}};
  static const TEpl2Font at300[] = {{1, 14, 20}, {2, 18, 28}, {3, 22, 36}, {4, 26, 44}, {5, 50, 80}};
  const TEpl2Font* fonts = dpiType == dpi200 ? at200 : at300;
  TEpl2Font chosen = fonts[0];
  for (int i = 0; i < 5; ++i)
    if (fonts[i].Height <= depth && fonts[i].Advance * characters <= length) chosen = fonts[i];
  return chosen;
}

}  // namespace

QString TAveryEltronsPrinters::BarcodeTypeCode(TBarcodes kind, TSubset128 subset) {
  switch (kind) {
    case bc3of9:
      return QStringLiteral("3");
    case bc2of5:
    case bcQuenvale:
    case bc2of5Morsk:
      return QStringLiteral("2");
    case bc128:
    case bcEAN128Dalkor:
      switch (subset) {
        case ssA:
          return QStringLiteral("1A");
        case ssB:
          return QStringLiteral("1B");
        case ssC:
          return QStringLiteral("1C");
        default:
          return QStringLiteral("1");
      }
    case bcEAN128:
      return QStringLiteral("1");
    case bcEAN13:
    case bcEAN13Var:
      return QStringLiteral("E30");
    case bcEAN8:
      return QStringLiteral("E80");
    case bcUPCA:
      return QStringLiteral("UA0");
    case bcEAN2:
      return QStringLiteral("E32");
    case bc93:
      return QStringLiteral("9");
    case bc2of5Sum:
      return QStringLiteral("2D");
    case bcCodabar:
      return QStringLiteral("K");
    case bcITF14:
      return QStringLiteral("2U");
    default:
      return QString();
  }
}

bool TAveryEltronsPrinters::HasBarcodeCommand(IObModelBarCode& barcode) {
  return !BarcodeTypeCode(barcode.GetKind(), ssAuto).isEmpty();
}

bool TAveryEltronsPrinters::PrintBarCode(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                         const QString& newValue, std::int64_t, int column, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return true;
  if (IsSentOnlyAsBitmap(model)) {
    PlaceGraphic(labelHeightMM, direction, moveX, moveY, column, model);
    return true;
  }
  const TBarcodeFieldFrame frame = ReadBarcodeFieldFrame(*barcode, model, DotBox(model));
  const TBarcodes kind = frame.Kind;
  const TFontOrientation orientation = frame.Orientation;
  const bool human = frame.HumanReadable;
  const int allowance = frame.Allowance;
  const TFieldBox& box = frame.Box;

  QString data;
  switch (kind) {
    case bcEAN128:
      data = GS1Code128Runs(barcode->GetEAN128());
      break;
    case bcEAN13:
    case bcEAN13Var:
      data = model.GetText().left(12);
      break;
    case bcEAN8:
      data = model.GetText().left(7);
      break;
    case bcITF14:
      data = model.GetText().left(13);
      break;
    default:
      data = newValue;
      break;
  }
  // GS1-128: the bars without the printer's line; the bracketed text follows in the strip.
  const bool ownText = kind == bcEAN128;
  const TFieldBox bars = ownText ? BarsBox(box, orientation, allowance) : box;
  const QString value = Quoted(data, model);
  SendLine(u'B' + Point(DrawnAnchor(bars, orientation, labelHeightMM, direction, moveX, moveY)) +
           QStringLiteral("%1,%2,%3,%4,%5,%6,")
               .arg(FieldQuarterTurns(orientation, direction))
               .arg(BarcodeTypeCode(kind, barcode->GetSubset128()))
               .arg(frame.ThinBar)
               .arg(frame.WideBar)
               .arg(frame.BarExtent())
               .arg(human && !ownText ? QStringLiteral("B") : QStringLiteral("N")) +
           value);
  if (ownText && human)
    SendGS1TextLine(TextStripBox(box, orientation, allowance), orientation, labelHeightMM, direction, moveX, moveY,
                    *barcode, model);
  return true;
}

void TAveryEltronsPrinters::SendGS1TextLine(const TFieldBox& strip, TFontOrientation orientation, int labelHeightMM,
                                            TPrintDirection direction, int moveX, int moveY, IObModelBarCode& barcode,
                                            IThObjectModel& model) {
  const QString text = BuildEAN128Data(barcode.GetEAN128(), edmBracketed, 5);
  const bool across = orientation == fo90 || orientation == fo270;
  const int depth = across ? strip.Width : strip.Height;
  const int along = across ? strip.Height : strip.Width;
  const TEpl2Font font = StripFont(depth, along, int(text.size()), FDPIType);
  const int length = int(text.size()) * font.Advance;
  // The text's own box, centred in the strip along the bars and across it; a text longer than
  // the bars starts where they start.
  const int alongOffset = std::max(0, (along - length) / 2);
  const int acrossOffset = std::max(0, (depth - font.Height) / 2);
  const TFieldBox line = across ? TFieldBox{strip.Left + acrossOffset, strip.Top + alongOffset, font.Height, length}
                                : TFieldBox{strip.Left + alongOffset, strip.Top + acrossOffset, length, font.Height};
  SendLine(u'A' + Point(DrawnAnchor(line, orientation, labelHeightMM, direction, moveX, moveY)) +
           QStringLiteral("%1,%2,1,1,N,").arg(FieldQuarterTurns(orientation, direction)).arg(font.Number) +
           Quoted(text, model));
}
