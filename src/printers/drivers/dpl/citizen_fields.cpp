// The DPL field records of the Citizen driver: record placement, texts and counters, clock
// fields, lines, boxes, references to uploaded graphics and the designer's screen font.

#include "app/wall_clock.h"
#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/date_time_txt_model.h"
#include "model/ob_model_text_intf.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/drivers/field_value.h"
#include "printers/screen_fonts.h"

#include <QDateTime>
#include <algorithm>

namespace {

constexpr char kCitizenFieldEsc = 27;

// Encodes a record and closes it with EOL. Date and time records bypass it, because
// FormatDateTimeValue already appends the line end.
QByteArray CitizenFieldLine(const QString& text) { return ToAnsi(text) + EOL; }

// Objects placed as images: pictures, TrueType texts, boxes, lines and barcodes drawn as graphics.
bool PlacedAsImage(IThObjectModel& model) {
  if (ModelAs<IObModelText>(&model)) return false;
  // A barcode can go either way, so the model decides; the answer selects which corner PlaceField
  // measures to.
  if (ModelAs<IObModelBarCode>(&model)) return model.ShouldBeSentAsBitmap();
  return true;
}

}  // namespace

// Hands the value to SafeFieldValue together with the characters to refuse. These depend on how
// the record ends: byte 3 for a record closed by ETX, CR and LF for one closed by a line end,
// since such a character inside the value would end the record early.
QString TCitizenPrinter::DplValue(const QString& value, const IThObjectModel& model, TDplDataEnd end) const {
  TFieldValueTable table;
  table.Refused = end == TDplDataEnd::Etx ? QString(QChar(3)) : QStringLiteral("\r\n");
  // The command characters, also where this host writes them as "^" and "~".
  table.Refused += QChar(1);
  table.Refused += QChar(2);
  // SOH and STX can be set to characters other than 1 and 2, so the current ones are refused as
  // well; the test avoids double entries when they are the same.
  for (const char c : {SOH, STX})
    if (!table.Refused.contains(QChar::fromLatin1(c))) table.Refused += QChar::fromLatin1(c);
  return SafeFieldValue(value, model, table);
}

// Passes the rotated size, because PlaceField adds or subtracts width and height to reach the far
// corners of the object as it lies on the label.
QString TCitizenPrinter::FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                             int moveY, int, IThObjectModel& model) {
  return PlaceField(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetRotatedWidthMM(),
                    model.GetRotatedHeightMM(), PlacedAsImage(model), model);
}

// Turns the position of an object into the row and column of a record: four digits each, in
// hundredths of an inch, row first. Despite the MM in the names the inputs are tenths of a
// millimetre, as Hundredths expects. Rows and columns are counted from the label edges that the
// print direction makes the origin, so a top position often becomes a distance from the opposite
// edge.
QString TCitizenPrinter::PlaceField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                    int moveY, int width, int height, bool asImage, IThObjectModel& model) {
  const int T = model.GetTopMM(), L = model.GetLeftMM();
  const int W = width, H = height;
  const int LW = labelWidthMM, LH = labelHeightMM, MX = moveX, MY = moveY;
  int row = 0, col = 0;
  // An image is anchored by a corner that depends on the print direction alone: lower left for
  // pdTopDown, lower right for pdLeftRight, upper right for pdDownTop, upper left for pdRightLeft.
  // With no moves, a label 1000 high and an object at top 100 with height 200, pdTopDown gives row
  // 1000 - 100 - 200 = 700.
  if (asImage) {
    switch (direction) {
      case pdTopDown:
        row = LH - (MY + T) - H;
        col = MX + L;
        break;
      case pdLeftRight:
        row = LW - (MY + L) - W;
        col = LH - T + MX - H;
        break;
      case pdDownTop:
        row = MY + T;
        col = LW - L + MX - W;
        break;
      case pdRightLeft:
        row = MY + L;
        col = MX + T;
        break;
      default:
        break;
    }
  } else {
    // A, C, E and K contain moveY and serve as rows; B, D, F and G contain moveX and serve as
    // columns. Each direction below picks one of either kind.
    int A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, K = 0;
    bool known = true;
    // For other objects the orientation picks the corner: lower left for fo0, upper left for fo90,
    // upper right for fo180, lower right for fo270. The direction then only changes the edges it
    // is measured from.
    switch (model.GetOrientation()) {
      case fo0:
        A = LH - T + MY - H, B = LH - T + MX - H, C = MY + T + H, D = T + H + MX;
        E = LW - L + MY, F = LW - L + MX, G = MX + L, K = MY + L;
        break;
      case fo90:
        A = LH - T + MY, B = LH - T + MX, C = MY + T, D = MX + T;
        E = LW - L + MY, F = LW - L + MX, G = MX + L, K = MY + L;
        break;
      case fo180:
        A = LH - T + MY, B = LH - T + MX, C = MY + T, D = MX + T;
        E = LW - L + MY - W, F = LW - L + MX - W, G = L + W + MX, K = L + W + MY;
        break;
      case fo270:
        A = LH - T + MY - H, B = LH - T + MX - H, C = MY + T + H, D = T + H + MX;
        E = LW - L + MY - W, F = LW - L + MX - W, G = L + W + MX, K = L + W + MY;
        break;
      default:
        known = false;
    }
    // An unknown orientation or direction leaves row and column at 0, which yields "00000000".
    if (known) {
      switch (direction) {
        case pdTopDown:
          row = A, col = G;
          break;
        case pdLeftRight:
          row = E, col = B;
          break;
        case pdDownTop:
          row = C, col = F;
          break;
        case pdRightLeft:
          row = K, col = D;
          break;
        default:
          break;
      }
    }
  }
  // The precision pads but does not cut: 25 becomes "0025", while values outside 0 to 9999 would
  // widen the record beyond its eight position digits.
  return QString::asprintf("%.4d%.4d", Hundredths(row), Hundredths(col));
}

QString TCitizenPrinter::FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                            int moveY, IThObjectModel& model) {
  return FormatDPLTextFieldRecord(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
}

// The record places a graphic by its name, so the text must have been uploaded under the same
// GetPrinterBitmapName. Fast database printing sends nothing here and still reports success.
bool TCitizenPrinter::PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                  int column, IThObjectModel& model) {
  if (FastDatabasePrinting()) return true;
  SendCommand(CitizenFieldLine(QStringLiteral("1Y11000") +
                               FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
                               GetPrinterBitmapName(column, model)));
  return true;
}

bool TCitizenPrinter::PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                         int moveY, int column, IThObjectModel& model) {
  const QString name = GetPrinterBitmapName(column, model);
  // Set before the fast-printing exit, so the model knows its graphic name even when no record is
  // sent.
  model.SetBitmapName(name);
  if (FastDatabasePrinting()) return true;
  SendCommand(CitizenFieldLine(QStringLiteral("1Y11000") +
                               FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
                               name));
  return true;
}

bool TCitizenPrinter::PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, int, IThObjectModel& model) {
  // Boxes with a colour other than 0 are skipped and count as printed.
  if (model.GetColor() != 0 || FastDatabasePrinting()) return true;
  const bool upright = direction == pdTopDown || direction == pdDownTop;
  // On a sideways label width and height change places: a box 300 wide and 100 high gives 101 and
  // 301 before conversion, the extra 1 being a tenth of a millimetre.
  const int horizontal = Hundredths((upright ? model.GetWidthMM() : model.GetHeightMM()) + 1);
  const int vertical = Hundredths((upright ? model.GetHeightMM() : model.GetWidthMM()) + 1);
  auto* box = ModelAs<IObModelRectangle>(&model);
  // At least one hundredth of an inch, so that a thin line rounded down to 0, or a model without
  // the rectangle interface, still gets a border.
  const int thickness = std::max(Hundredths(box ? box->GetLineSizeMM() : 0), 1);
  SendCommand(CitizenFieldLine(QStringLiteral("1X11000") +
                               FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
                               QString::asprintf("b%.4d%.4d%.4d%.4d", horizontal, vertical, thickness, thickness)));
  return true;
}

bool TCitizenPrinter::PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                int, IThObjectModel& model) {
  if (model.GetColor() != 0 || FastDatabasePrinting()) return true;
  // A direction outside the four handled below keeps both sizes at 0.
  int horizontal = 0, vertical = 0;
  if (direction == pdLeftRight || direction == pdRightLeft) {
    horizontal = Hundredths(model.GetHeightMM() + 1);
    vertical = Hundredths(model.GetWidthMM() + 1);
  } else if (direction == pdTopDown || direction == pdDownTop) {
    horizontal = Hundredths(model.GetWidthMM() + 1);
    vertical = Hundredths(model.GetHeightMM() + 1);
  }
  SendCommand(CitizenFieldLine(QStringLiteral("1X11000") +
                               FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
                               QString::asprintf("l%.4d%.4d", horizontal, vertical)));
  return true;
}

// Builds the line that makes the printer count on from the preceding field. With filling "0" and
// step -5 it is "-05", or "<05" for a full ASCII counter. Other models give an empty array, so
// PrintNumerator can append the result unconditionally.
QByteArray TCitizenPrinter::CounterIncrement(IThObjectModel& model, std::int64_t step) {
  if (!model.GetIsCounter()) return QByteArray();
  const bool full = model.GetFullASCIICounter();
  const char* sign = step < 0 ? (full ? "<" : "-") : (full ? ">" : "+");
  return sign + ToAnsi(model.GetFillingZero()) + QByteArray::number(step < 0 ? -step : step) + EOL;
}

// Collects character spacing, field record, increment and spacing reset in one command. Fast
// database printing leaves out the record and sends a short update for texts bound to a database
// field.
bool TCitizenPrinter::PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, const QString& newValue, std::int64_t newStep, int,
                                     IThObjectModel& model) {
  const bool fast = FastDatabasePrinting();
  auto* text = ModelAs<IObModelText>(&model);
  const int gap = text ? text->GetGap() : 0;
  const bool spacing = gap > 0 && !fast;
  QString value = DplValue(model.GetIsCounter() ? newValue : model.GetText(), model);
  // The printer's PC code pages print the byte F1h as the plus-minus sign.
  const qsizetype plusMinus = value.indexOf(QChar(0x00B1));
  // U+0144 is the character that Windows-1250 encodes as F1h, so the swap relies on ToAnsi using
  // that code page.
  if (plusMinus >= 0) value[plusMinus] = QChar(0x0144);
  const bool bound = !model.GetField().isEmpty();
  // Pads on the left to the full field length: "42" with a maximum of 5 becomes three blanks and
  // "42". Longer values are not cut.
  if (fast && bound) value = value.rightJustified(model.GetMaxTextLength(), u' ');

  QByteArray command;
  // The spacing stays in force for later fields, hence the "P00" at the end of the same command.
  if (spacing) command += QByteArray(1, kCitizenFieldEsc) + Printf("P%.2d", gap) + EOL;
  if (!fast)
    command +=
        CitizenFieldLine(FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) + value);
  else if (bound)
    command += CitizenFieldLine(QByteArray(1, STX) + Printf("U%.2d", model.GetObjectIndex() + 1) + ToAnsi(value));
  command += CounterIncrement(model, newStep);
  if (spacing) command += QByteArray(1, kCitizenFieldEsc) + "P00" + EOL;
  // Empty in fast printing for an unbound text that is no counter.
  if (!command.isEmpty()) SendCommand(command);
  return true;
}

// With RTC the model's text goes out behind STX "T" for the printer's clock to fill in; otherwise
// the host formats the time now and sends plain text.
QString TCitizenPrinter::FormatDateTimeValue(IThObjectModel& model) {
  if (RTC) return QString(QChar(STX)) + QStringLiteral("T") + DplValue(model.GetText(), model) + FromAnsi(EOL);
  return DplValue(DateTimeFieldText(model), model) + FromAnsi(EOL);
}

bool TCitizenPrinter::PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                       int moveY, int, IThObjectModel& model) {
  if (FastDatabasePrinting()) return true;
  SendCommand(FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) +
              FormatDateTimeValue(model));
  return true;
}

QFont TCitizenPrinter::CreateFontHandleText(double scale, IThObjectModel& model, int) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return QFont();
  const TPrinterFonts font = text->GetPrinterFont();
  TScreenFontSpec spec = DefaultPrinterFontSpec(font, FDPIType, text->GetFontHeight(), model.GetZoom(), scale);
  // The later models draw their serif font as a bold sans-serif scaled by points.
  if (font == pfSerif && CitizenLaterModels.Contains(FModel)) {
    spec.Face = QStringLiteral("Arial");
    // The point size is converted at 200 dots per inch: 12 points at zoom 1 give 33.3, rounded and
    // negated to -33.
    spec.Height = -int(Delphi::Round(text->GetFontHeight() * model.GetZoom() * 200.0 / 72.0));
    spec.Width = 0;
    spec.Weight = 700;
  }
  QFont result = FScreenFonts.Font(spec);
  // A width of 0, or one equal to the height, means natural proportions, so the font stays as it
  // is.
  if (font == pfTrueType && text->GetFontWidth() != 0 && text->GetFontWidth() != text->GetFontHeight())
    result = GetFontWithCharWidth(model.GetText(), text->GetFontWidth(), text->GetFontHeight(), result);
  return result;
}
