// The field and barcode variants of the Datamax DPL driver: placement by the object's own
// size, graphic references by the stored graphic name, boxes with the thickness as given,
// counter signs, and the barcode identifiers, bar characters, text heights and data forms of
// these printers.

#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "base/ansi_codec.h"
#include "base/control_mnemonics.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "printers/drivers/dpl/datamax_printer.h"
#include "printers/drivers/dpl/dpl_text_allowance.h"

#include <algorithm>

namespace {

QByteArray DatamaxFieldLine(const QString& text) { return ToAnsi(text) + EOL; }

bool DatamaxPlacedAsImage(IThObjectModel& model) {
  if (ModelAs<IObModelText>(&model)) return false;
  if (ModelAs<IObModelBarCode>(&model)) return model.ShouldBeSentAsBitmap();
  return true;
}

bool IsDatamaxEanUpc(TBarcodes kind) {
  return kind == bcEAN13 || kind == bcEAN8 || kind == bcUPCA || kind == bcEAN2 || kind == bcEAN13Var || kind == bcEAN5;
}

}  // namespace

QString TDatamaxesPrinters::FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                                                int moveX, int moveY, int, IThObjectModel& model) {
  return PlaceField(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetWidthMM(), model.GetHeightMM(),
                    DatamaxPlacedAsImage(model), model);
}

bool TDatamaxesPrinters::PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, int, IThObjectModel& model) {
  if (FastDatabasePrinting()) return true;
  // The name the upload gave the graphic.
  SendCommand(DatamaxFieldLine(QStringLiteral("1Y11000") +
                               FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
                               model.GetBitmapName()));
  return true;
}

bool TDatamaxesPrinters::PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, int, IThObjectModel& model) {
  if (model.GetColor() != 0 || FastDatabasePrinting()) return true;
  const bool upright = direction == pdTopDown || direction == pdDownTop;
  const int horizontal = Hundredths((upright ? model.GetWidthMM() : model.GetHeightMM()) + 1);
  const int vertical = Hundredths((upright ? model.GetHeightMM() : model.GetWidthMM()) + 1);
  auto* box = ModelAs<IObModelRectangle>(&model);
  const int thickness = Hundredths(box ? box->GetLineSizeMM() : 0);
  SendCommand(DatamaxFieldLine(QStringLiteral("1X11000") +
                               FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
                               QString::asprintf("b%.4d%.4d%.4d%.4d", horizontal, vertical, thickness, thickness)));
  return true;
}

QByteArray TDatamaxesPrinters::CounterIncrement(IThObjectModel& model, std::int64_t step) {
  if (!model.GetIsCounter()) return QByteArray();
  // The printer needs a filling character; an empty one goes as a blank (the model keeps its own).
  const QString filling = model.GetFillingZero().isEmpty() ? QStringLiteral(" ") : model.GetFillingZero();
  return (step < 0 ? "-" : "+") + ToAnsi(filling) + QByteArray::number(step < 0 ? -step : step) + EOL;
}

// ---- barcodes ----

QByteArray TDatamaxesPrinters::BarcodeIdentifier(TBarcodes kind, bool humanReadable) const {
  switch (kind) {
    case bcUPCE:
    case bcQRCode:
    case bcDatabar:
      return QByteArray();  // no record on these printers: sent as graphics
    case bcDatamatrix:
      return "W1c";
    default:
      return TCitizenPrinter::BarcodeIdentifier(kind, humanReadable);
  }
}

char TDatamaxesPrinters::BarWidthChar(int width) const {
  return width < 10 ? char('0' + std::max(width, 0)) : char('A' + width - 10);
}

int TDatamaxesPrinters::WideBarWidth(IObModelBarCode& barcode) const { return std::min(barcode.GetThickBar(), 24); }

int TDatamaxesPrinters::BarcodeTextAllowance(TBarcodes kind, int thinBar) const {
  if (kind == bc3of9 || kind == bc93 || kind == bcHIBC) return 10;
  if (kind == bc128 || kind == bcEAN128Dalkor) return 18;
  if (IsDatamaxEanUpc(kind)) return DplEanUpcTextAllowance(thinBar);
  if (kind == bcITF14) return DplItf14TextAllowance(thinBar, 108);
  if (kind == bcPDF417 || kind == bcDatamatrix || kind == bcRFID || kind >= bc2of5Industrial) return 0;
  return 10;
}

QString TDatamaxesPrinters::LinearBarcodeData(IObModelBarCode& barcode, TBarcodes kind, const QString& value) const {
  switch (kind) {
    case bcEAN128:
    case bc128:
    case bcEAN128Dalkor:
      // Code 128 data is the same for both families.
      return TCitizenPrinter::LinearBarcodeData(barcode, kind, value);
    case bcEAN13:
    case bcEAN13Var:
      return value.left(12);
    case bcITF14:
      return value.left(13);
    default:
      return value;
  }
}

QByteArray TDatamaxesPrinters::DataMatrixRecord(IObModelBarCode& barcode, const IThObjectModel& model, int rotation,
                                                char narrow, const QString& location, const QString& value) const {
  const int r = DatamatrixFormatRows(barcode.GetDMPreferredFormat());
  const int c = DatamatrixFormatColumns(barcode.GetDMPreferredFormat());
  const QString text = QString::asprintf("200%d%.3d%.3d", int(barcode.GetDMEncodingMode()), r, c) +
                       DplValue(DecodeTildeEscapes(value), model);
  return QByteArray::number(rotation) + "W1c" + narrow + narrow + "000" + ToAnsi(location + text) + EOL;
}
