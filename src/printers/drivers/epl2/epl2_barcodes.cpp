// EPL2 barcodes: the B command of every kind with a type code, and the kinds that go as
// graphics.

#include "model/ob_model_barcode_intf.h"
#include "printers/drivers/barcode_text_strip.h"
#include "printers/drivers/epl2/epl2_printer.h"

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
  const TFieldBox& box = frame.Box;

  QString data;
  switch (kind) {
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
  const QString value = Quoted(data, model);
  SendLine(u'B' + Point(DotAnchor(box, orientation, labelHeightMM, direction, moveX, moveY)) +
           QStringLiteral("%1,%2,%3,%4,%5,%6,")
               .arg(FieldQuarterTurns(orientation, direction))
               .arg(BarcodeTypeCode(kind, barcode->GetSubset128()))
               .arg(frame.ThinBar)
               .arg(frame.WideBar)
               .arg(frame.BarExtent())
               .arg(frame.HumanReadable ? QStringLiteral("B") : QStringLiteral("N")) +
           value);
  return true;
}
