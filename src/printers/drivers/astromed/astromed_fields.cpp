// Astro-Med fields: placement (FL, FC) with the print margin and the back-side shift, text
// fields (AF), lines and boxes (GF), barcodes (BF) and graphics recalled by name (XF).

#include "barcodes/linear/barcode_kinds.h"
#include "base/delphi_rtl.h"
#include "model/model_types.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/printer_fonts.h"
#include "printers/drivers/astromed/astromed_printer.h"
#include "printers/drivers/command_text.h"
#include "printers/printer_label.h"

namespace {

// The line end that closes a command, as text (the ANSI code pages all keep CR and LF).
constexpr QStringView kEndOfCommand = u"\r\n";

// Astro-Med data runs to the next SOH or STX, and a line end closes a command.
const TFieldValueTable& AstromedValueTable() {
  static const TFieldValueTable table{{}, QStringLiteral("\x01\x02\r\n")};
  return table;
}

// Keep the true cases in step with AstroMedSymbology: a kind accepted here that has no command
// there would leave PrintBarCode sending a bare STX and line end between placement and data.
bool HasAstromedSymbology(TBarcodes kind) {
  switch (kind) {
    case bc2of5:
    case bc128:
    case bcEAN13:
    case bcEAN8:
    case bcUPCA:
    case bcPDF417:
      return true;
    default:
      return false;
  }
}

// "BFn,angle,height,thin," in place: the head every symbology command shares.
QString SymbologyCommand(QStringView symbology, int angle, int height, int thinBar) {
  QString command;
  command.reserve(48);
  command.append(symbology).append(u',');
  AppendDecimalPair(command, angle, height);
  command.append(u',');
  AppendDecimal(command, thinBar);
  return command.append(u',');
}

// The symbology command of a kind the printer draws (angle, bar height, thin bar); empty for
// the others.
QString AstroMedSymbology(TBarcodes kind, int angle, int height, int thinBar, bool humanReadable) {
  const char* hr = humanReadable ? "Y" : "N";
  const QChar mark = humanReadable ? u'Y' : u'N';
  switch (kind) {
    case bc2of5:
      // This kind is sent two widths worked out from the thin bar, not the thin bar itself: 5
      // gives 8 and 21, so angle 0, height 100 and readable text make
      // "BF5,0,100,8,21,Y,Y,Y,1,N,N,36,36".
      return QString::asprintf("BF5,%d,%d,%d,%d,%s,Y,%s,1,%s,%s,36,36", angle, height,
                               int(Delphi::Round(1.6 * thinBar)), int(Delphi::Round(4.2 * thinBar)), hr, "Y", "N", "N");
    case bc128:
      return SymbologyCommand(u"BF8", angle, height, thinBar).append(mark).append(u",N,N,1,N,N,36,36,Y");
    case bcEAN13:
      return SymbologyCommand(u"BF2", angle, height, thinBar).append(mark).append(u",N,").append(mark).append(u",Y");
    case bcEAN8:
      return SymbologyCommand(u"BF3", angle, height, thinBar).append(mark).append(u",N,").append(mark).append(u",Y");
    case bcUPCA:
      return SymbologyCommand(u"BF0", angle, height, thinBar).append(mark).append(u",N,").append(mark).append(u",Y");
    case bcPDF417:
      return QStringLiteral("BF15,0,12,2,1,2,0,0,0");
    default:
      return QString();
  }
}

}  // namespace

// In dots and across only; both placement methods add it after the turn onto the printer, so it
// lies on the same side of the printer whatever the print direction.
int TAstromedsPrinters::Margin() const { return FModel == pmQLS2001 ? 0 : 24; }

// The result is in dots and can be negative: a label 1200 dots wide gives 265, one of 1500 gives
// -35. Front-side objects and pmQLS2001 get 0, and the placement methods ask for it only when
// printing pdTopDown.
int TAstromedsPrinters::BackShift(int labelWidthMM, const IThObjectModel& model) const {
  if (FModel == pmQLS2001 || model.GetSide() != sdBack) return 0;
  return 1465 - MMtoDots(labelWidthMM, 0);
}

// The position must already hold margin and shift, since nothing is added here. FL and FC go as
// two closed commands: 124 across and 50 down on the front make STX "FL124,50", line end, STX
// "FC1", line end.
QString TAstromedsPrinters::Placement(int across, int down, const IThObjectModel& model) const {
  // The back is side 2 on pmQLS2001 and side 8 on the other models; the front is 1 on both.
  const int side = model.GetSide() == sdBack ? (FModel == pmQLS2001 ? 2 : 8) : 1;
  QString placement;
  placement.reserve(32);
  placement.append(QChar(STX)).append(u"FL");
  AppendDecimalPair(placement, across, down);
  placement.append(kEndOfCommand).append(QChar(STX)).append(u"FC");
  AppendDecimal(placement, side);
  return placement.append(kEndOfCommand);
}

// Places graphics, lines and boxes by the top left corner of their box as it lies after the turn.
// Unlike FormatFieldLocation it needs no anchor and no correction for pdDownTop, because the whole
// box is turned, not one point.
QString TAstromedsPrinters::CornerPlacement(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                            int moveY, IThObjectModel& model) const {
  // The column shifts move the object on the label, before it is turned onto the printer.
  const TFieldBox box{MMtoDots(model.GetLeftMM(), 0) + MMtoDots(moveX, 0),
                      MMtoDots(model.GetTopMM(), 0) + MMtoDots(moveY, 0), MMtoDots(model.GetWidthMM(), 0),
                      MMtoDots(model.GetHeightMM(), 0)};
  const TFieldBox turned = TurnOntoPrinter(box, MMtoDots(labelWidthMM, 0), MMtoDots(labelHeightMM, 0), direction);
  const int shift = direction == pdTopDown ? BackShift(labelWidthMM, model) : 0;
  return Placement(turned.Left + shift + Margin(), turned.Top, model);
}

// Text and printer-drawn barcodes are placed by an anchor point that depends on the object's
// orientation; the point is chosen on the label first and turned afterwards, so the two steps
// cannot be swapped.
QString TAstromedsPrinters::FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                                                int moveX, int moveY, int, IThObjectModel& model) {
  // Position and column shift are converted to dots separately, as in CornerPlacement, so one
  // shift moves every object of the column by the same number of dots. Keep both boxes alike, or
  // text and graphics drift apart.
  const TFieldBox box{MMtoDots(model.GetLeftMM(), 0) + MMtoDots(moveX, 0),
                      MMtoDots(model.GetTopMM(), 0) + MMtoDots(moveY, 0), MMtoDots(model.GetWidthMM(), 0),
                      MMtoDots(model.GetHeightMM(), 0)};
  const TFieldPoint anchor = FieldAnchor(box, model.GetOrientation());
  TFieldPoint at = TurnOntoPrinter(anchor, MMtoDots(labelWidthMM, 0), MMtoDots(labelHeightMM, 0), direction);
  // Upside down the printer takes the field by its far corner.
  if (direction == pdDownTop) at = {at.X - box.Width, at.Y - box.Height};
  const int shift = direction == pdTopDown ? BackShift(labelWidthMM, model) : 0;
  return Placement(at.X + shift + Margin(), at.Y, model);
}

QString TAstromedsPrinters::FormatPrintCommand(int, int, TPrintDirection direction, int, int, IThObjectModel& model) {
  auto* text = ModelAs<IObModelText>(&model);
  const TPrinterFonts font = text ? text->GetPrinterFont() : pf0;
  const int code = font == pfSansSerif ? 5 : font == pfSerif ? 2 : 0;
  // A font height of 12 gives 12 * 304 / 72 = 50.67, rounded to 51, and the command carries it
  // twice: code 5 at angle 90 makes "AF5,90,51,51,1". A model without the text interface gets size
  // 0.
  const int size = int(Delphi::Round((text ? text->GetFontHeight() : 0) * 304 / 72.0));
  const int angle = FieldTurnsWithLabelCounterClockwise(model.GetOrientation(), direction) * 90;
  QString command;
  command.reserve(32);
  command.append(QChar(STX)).append(u"AF");
  AppendDecimalPair(command, code, angle);
  command.append(u',');
  AppendDecimalPair(command, size, size);
  return command.append(u",1").append(kEndOfCommand);
}

// The value runs straight into the STX of the closing FE, with no line end between, as that would
// close the command early. A fixed "0041" gives STX "FB0041" STX "FE"; as a counter with step 2 it
// gives STX "FS0041,2" STX "FE".
QString TAstromedsPrinters::FieldData(const QString& value, std::int64_t step, bool counter,
                                      const IThObjectModel& model) const {
  const QString safe = SafeFieldValue(value, model, AstromedValueTable());
  QString data;
  data.reserve(safe.size() + 32);
  data.append(QChar(STX)).append(counter ? u"FS" : u"FB").append(safe);
  if (counter) {
    data.append(u',');
    AppendDecimal(data, step);
  }
  return data.append(QChar(STX)).append(u"FE").append(kEndOfCommand);
}

// Only a counter takes the value handed in; other text is read from the model, and its step then
// goes unused because FieldData writes the step for counters only.
bool TAstromedsPrinters::PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, const QString& newValue, std::int64_t newStep, int column,
                                        IThObjectModel& model) {
  return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY,
                        model.GetIsCounter() ? newValue : model.GetText(), newStep, column, model);
}

bool TAstromedsPrinters::PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, const QString& text, std::int64_t newStep, int,
                                        IThObjectModel& model) {
  const bool counter = model.GetIsCounter();
  // The value is made safe first: a refused one sends nothing of the field.
  const QString data = FieldData(text, newStep, counter, model);
  // Placement, font and data go out in one SendCommand and in this order, so the data follows the
  // position and font that belong to it.
  SendCommand(FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
              FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) + data);
  return true;
}

// Sends only the recall by name; the pixels come from SendObjectBitmap, which stores them under
// the model's bitmap name. That name and this one must match, flash prefix and ".PCX" included.
void TAstromedsPrinters::RecallGraphic(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                       int moveY, int column, IThObjectModel& model) {
  // Names of non-constant objects contain the column, so the name is worked out for this column
  // instead of reusing what the model holds.
  const QString name = GetPrinterBitmapName(column, model);
  model.SetBitmapName(name);
  SendCommand(CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) + QChar(STX) +
              QStringLiteral("XF") + name + QStringLiteral(",1") + kEndOfCommand.toString());
}

bool TAstromedsPrinters::PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, int column, IThObjectModel& model) {
  RecallGraphic(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
  return true;
}

bool TAstromedsPrinters::PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                            int moveY, int column, IThObjectModel& model) {
  RecallGraphic(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
  return true;
}

// ---- lines and boxes ----

bool TAstromedsPrinters::PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, int, IThObjectModel& model) {
  auto* rectangle = ModelAs<IObModelRectangle>(&model);
  const int width = MMtoDots(model.GetWidthMM(), 0);
  const int height = MMtoDots(model.GetHeightMM(), 0);
  const int lineWidth = MMtoDots(rectangle ? rectangle->GetLineSizeMM() : 1, 0);
  const bool sideways = IsSideways(direction);
  // CornerPlacement has turned the corner but not the size, so the sides change places when the
  // label prints sideways: 400 by 200 dots with an 8-dot line is "GF400,200,8" upright and
  // "GF200,400,8" sideways.
  SendCommand(CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) + QChar(STX) +
              QString::asprintf("GF%d,%d,%d", sideways ? height : width, sideways ? width : height, lineWidth) +
              kEndOfCommand.toString());
  return true;
}

// The thickness comes from the object's own box, not from a line size as in PrintRectangle:
// printed upright, 4 dots wide and 800 high makes "GF0,800,4".
bool TAstromedsPrinters::PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                   int, IThObjectModel& model) {
  const int width = MMtoDots(model.GetWidthMM(), 0);
  const int height = MMtoDots(model.GetHeightMM(), 0);
  const bool sideways = IsSideways(direction);
  // p runs along the print direction, q across it.
  const int p = sideways ? height : width;
  const int q = sideways ? width : height;
  QString shape;
  if (p < 300)
    shape = QString::asprintf("GF0,%d,%d", q, p);
  else if (height < 300)
    shape = QString::asprintf("GF%d,0,%d", p, q);
  else
    shape = QStringLiteral("GF0,0,0");
  SendCommand(CornerPlacement(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) + QChar(STX) + shape +
              kEndOfCommand.toString());
  return true;
}

// ---- barcodes ----

bool TAstromedsPrinters::HasBarcodeCommand(IObModelBarCode& barcode) { return HasAstromedSymbology(barcode.GetKind()); }

bool TAstromedsPrinters::PrintBarCode(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                      int moveY, const QString&, std::int64_t newStep, int column,
                                      IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return true;
  // The graphic branch returns here, so neither the date refresh nor the counter step below
  // applies to a barcode sent as a picture.
  if (IsSentOnlyAsBitmap(model)) {
    // Uploaded by SendLabelBitmaps under this name.
    RecallGraphic(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
    return true;
  }
  const TFontOrientation orientation = model.GetOrientation();
  // At fo90 and fo270 the bars stand along the label's width, so the bar height is read from the
  // object's width.
  const bool across = orientation == fo90 || orientation == fo270;
  const bool humanReadable = barcode->GetHumanReadable();
  // With readable text 36 dots are taken off the bars: an object 200 dots high gives 164, and the
  // full 200 without the text.
  const int height = MMtoDots(across ? model.GetWidthMM() : model.GetHeightMM(), 0) - (humanReadable ? 36 : 0);
  const int angle = FieldTurnsWithLabelCounterClockwise(orientation, direction) * 90;
  // A barcode fed by a date field takes the date of this moment, not the one it showed last.
  if (model.GetIsDate()) model.SetText(model.GetText());
  const bool counter = model.GetIsCounter();
  // The printer counts by the loop's step, as for a text counter: with columns each field
  // steps over the values the other columns print.
  const QString data = FieldData(model.GetText(), newStep, counter, model);
  SendCommand(FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) + QChar(STX) +
              AstroMedSymbology(barcode->GetKind(), angle, height, barcode->GetThinBar(), humanReadable) +
              kEndOfCommand.toString() + data);
  return true;
}
