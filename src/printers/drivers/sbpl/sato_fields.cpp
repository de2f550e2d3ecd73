// SBPL fields: placement in dots, printer-font texts and counters, lines and boxes (FW),
// barcodes (B1, B2, BG, B3/BD3, B4/BD4) and inline graphics (GP).

#include "barcodes/linear/barcode_kinds.h"
#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/printer_fonts.h"
#include "printers/drivers/sbpl/sato_printer.h"
#include "printers/printer_label.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString kEsc(QChar(0x1b));

// SBPL data runs to the next ESC: a value may hold every other character.
const TFieldValueTable& SbplValueTable() {
  static const TFieldValueTable table{{}, kEsc};
  return table;
}

// The objects placed by their box corner, without a turn: what goes as a graphic, and lines
// and boxes.
bool PlacedByCorner(IThObjectModel& model) {
  return ModelAs<IObModelTextTT>(&model) || ModelAs<IObModelBitmapPicture>(&model) ||
         ModelAs<IObModelRectangle>(&model) || ModelAs<IObModelLine>(&model);
}

QString Position(int v, int h) { return kEsc + QString::asprintf("V%.4d", v) + kEsc + QString::asprintf("H%.4d", h); }

// The symbology command of a kind SBPL prints itself; empty for any other kind.
QString Symbology(TBarcodes kind, int thinBar, int height, bool humanReadable, double dotSizeInTenthMM) {
  const int textless = height - int(Delphi::Round(25 / dotSizeInTenthMM));
  switch (kind) {
    case bc3of9:
      return kEsc + QString::asprintf("B1%.2d%.3d", thinBar, height);
    case bc2of5:
      return kEsc + QString::asprintf("B2%.2d%.3d", thinBar, height);
    case bc128:
      return kEsc + QString::asprintf("BG%.2d%.3d", thinBar, height);
    case bcEAN13:
      return humanReadable ? kEsc + QString::asprintf("BD3%.2d%.3d", thinBar, textless)
                           : kEsc + QString::asprintf("B3%.2d%.3d", thinBar, height);
    case bcEAN8:
      return humanReadable ? kEsc + QString::asprintf("BD4%.2d%.3d", thinBar, textless)
                           : kEsc + QString::asprintf("B4%.2d%.3d", thinBar, height);
    default:
      return QString();
  }
}

bool HasSbplSymbology(TBarcodes kind) {
  return kind == bc3of9 || kind == bc2of5 || kind == bc128 || kind == bcEAN13 || kind == bcEAN8;
}

}  // namespace

void TSatosPrinters::SendText(const QString& text) { SendCommand(text); }

QString TSatosPrinters::CornerPlacement(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, IThObjectModel& model) const {
  const TFieldBox box{MMtoDots(model.GetLeftMM(), 0), MMtoDots(model.GetTopMM(), 0), MMtoDots(model.GetWidthMM(), 0),
                      MMtoDots(model.GetHeightMM(), 0)};
  const TFieldBox onPrinter = TurnOntoPrinter(box, MMtoDots(labelWidthMM, 0), MMtoDots(labelHeightMM, 0), direction);
  // Column shifts move along the printer's own axes.
  return kEsc + QStringLiteral("%0") +
         Position(onPrinter.Top + MMtoDots(moveY, 0), onPrinter.Left + MMtoDots(moveX, 0));
}

QString TSatosPrinters::FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                            int moveY, int, IThObjectModel& model) {
  if (PlacedByCorner(model)) return CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
  const TFontOrientation orientation = model.GetOrientation();
  const TFieldBox box{MMtoDots(model.GetLeftMM(), 0), MMtoDots(model.GetTopMM(), 0), MMtoDots(model.GetWidthMM(), 0),
                      MMtoDots(model.GetHeightMM(), 0)};
  const TFieldPoint at =
      TurnOntoPrinter(FieldAnchor(box, orientation), MMtoDots(labelWidthMM, 0), MMtoDots(labelHeightMM, 0), direction);
  return kEsc + QStringLiteral("%") + QString::number(FieldTurnsWithLabelCounterClockwise(orientation, direction)) +
         Position(at.Y + MMtoDots(moveY, 0), at.X + MMtoDots(moveX, 0));
}

QString TSatosPrinters::FormatPrintCommand(int, int, TPrintDirection, int, int, IThObjectModel& model) {
  auto* text = ModelAs<IObModelText>(&model);
  const TPrinterFonts font = text ? text->GetPrinterFont() : pfTrueType;
  const auto fixed = [](const char* pitch, const char* size, const char* letters) {
    return kEsc + QLatin1String(pitch) + kEsc + QLatin1String(size) + kEsc + QLatin1String(letters);
  };
  switch (font) {
    case pf0:
      return fixed("PS", "L0101", "XU");
    case pf1:
      return fixed("PS", "L0101", "XS");
    case pf2:
      return fixed("PS", "L0101", "XM");
    case pf3:
      return fixed("PS", "L0202", "XM");
    case pf4:
      return fixed("PR", "L0101", "XB");
    case pf5:
      return fixed("PS", "L0303", "XM");
    case pf6:
      return fixed("PR", "L0202", "XB");
    case pfSansSerif:
    case pfSerif: {
      const int height = text->GetFontHeight();
      return kEsc + (font == pfSansSerif ? QStringLiteral("RDB00,") : QStringLiteral("RDA00,")) +
             QString::asprintf("P%.2d,P%.2d,", height, height);
    }
    default:
      return kEsc;
  }
}

QString TSatosPrinters::Increment(std::int64_t step, const IThObjectModel& model) const {
  if (!model.GetIsCounter() || step == 0) return QString();
  const int copies = FThermalLabel ? FThermalLabel->PrintCopies() : 1;
  return kEsc + QString::asprintf("F%.4d%s%.4lld,%.2d", copies, step < 0 ? "-" : "+",
                                  static_cast<long long>(std::llabs(step)), int(model.GetText().size()));
}

bool TSatosPrinters::PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                    int moveY, const QString&, std::int64_t newStep, int column,
                                    IThObjectModel& model) {
  return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetText(), newStep, column, model);
}

bool TSatosPrinters::PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                    int moveY, const QString& text, std::int64_t newStep, int, IThObjectModel& model) {
  const QString value = SafeFieldValue(text, model, SbplValueTable());
  SendText(FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
           Increment(newStep, model) + FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) +
           value);
  return true;
}

// ---- lines and boxes ----

bool TSatosPrinters::PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                    int moveY, int, IThObjectModel& model) {
  if (model.GetColor() != 0) return true;  // only black boxes print
  auto* rectangle = ModelAs<IObModelRectangle>(&model);
  const int lineWidth = int(Delphi::Round((rectangle ? rectangle->GetLineSizeMM() : 1) * DotsPerMM() / 10.0));
  const int width = MMtoDots(model.GetWidthMM(), 0);
  const int height = MMtoDots(model.GetHeightMM(), 0);
  const bool sideways = IsSideways(direction);
  SendText(CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) + kEsc +
           QString::asprintf("FW%.2d%.2dV%.4dH%.4d", lineWidth, lineWidth, sideways ? width : height,
                             sideways ? height : width));
  return true;
}

bool TSatosPrinters::PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                               int, IThObjectModel& model) {
  if (model.GetColor() != 0) return true;
  const int width = MMtoDots(model.GetWidthMM(), 0);
  const int height = MMtoDots(model.GetHeightMM(), 0);
  bool vertical = false;
  int length = width;
  int thickness = height;
  if (width > 99 || height > 99) {
    vertical = height > width;
    length = vertical ? height : width;
    thickness = std::min(vertical ? width : height, 99);
  }
  // A sideways label turns every line onto the printer's other axis.
  if (IsSideways(direction)) vertical = !vertical;
  SendText(CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) + kEsc +
           QString::asprintf("FW%.2d%s%.2d", thickness, vertical ? "V" : "H", length));
  return true;
}

// ---- inline graphics ----

void TSatosPrinters::SendInlineGraphic(const QString& placement, TPrintDirection direction, int column,
                                       IThObjectModel& model) {
  // Coded whole before anything is sent: a graphic the PCX header cannot hold is refused
  // while the printer has seen nothing of the field.
  const QByteArray pcx = ObjectPCX(model, direction, column);
  if (pcx.isEmpty()) return;
  // The image prints where the placement just before it put it.
  SendCommand(ToAnsi(placement) + GraphicCommand(pcx, model.GetObjectName()));
}

bool TSatosPrinters::PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                 int column, IThObjectModel& model) {
  SendInlineGraphic(CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model), direction, column,
                    model);
  return true;
}

bool TSatosPrinters::PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, int column, IThObjectModel& model) {
  model.SetBitmapName(GetPrinterBitmapName(column, model));
  SendInlineGraphic(CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model), direction, column,
                    model);
  return true;
}

// ---- barcodes ----

bool TSatosPrinters::HasBarcodeCommand(IObModelBarCode& barcode) { return HasSbplSymbology(barcode.GetKind()); }

bool TSatosPrinters::PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                  const QString&, std::int64_t newStep, int column, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return false;
  if (IsSentOnlyAsBitmap(model)) {
    // Drawn here, right after its own placement: an image goes where the last placement put it.
    SendInlineGraphic(CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model), direction, column,
                      model);
    return false;
  }
  const TBarcodes kind = barcode->GetKind();
  const TFontOrientation orientation = model.GetOrientation();
  const bool across = orientation == fo90 || orientation == fo270;
  const int height = MMtoDots(across ? model.GetWidthMM() : model.GetHeightMM(), 0);
  QString data = model.GetText();
  if (kind == bcEAN13) data = data.left(12);
  if (kind == bcEAN8) data = data.left(7);
  data = SafeFieldValue(data, model, SbplValueTable());
  SendText(FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
           Increment(newStep, model) +
           Symbology(kind, barcode->GetThinBar(), height, barcode->GetHumanReadable(), DotSizeInTenthMM()) + data);
  return false;
}
