// ZPL II fields of printer-font texts, counters, dates, lines, boxes and recalled graphics.

#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/drivers/clock_pattern.h"
#include "printers/drivers/command_text.h"
#include "printers/drivers/field_placement.h"
#include "printers/drivers/zpl/zpl_field_data.h"
#include "printers/drivers/zpl/zpl_fonts.h"
#include "printers/printer_label.h"
#include "printers/screen_fonts.h"

#include <QDate>

namespace {

// Carries its own line end, so callers that append it must not add another. PrintNumerator closes
// its fields with a bare ^FS instead, because it writes the line end as a separate step.
const QString FieldEnd = QStringLiteral("^FS\r\n");

bool Sideways(TPrintDirection d) { return d == pdLeftRight || d == pdRightLeft; }
bool Upright(TPrintDirection d) { return d == pdTopDown || d == pdDownTop; }

}  // namespace

// Gives the number of clockwise quarter turns that OrientationLetter uses as an index, so the
// result has to stay within 0 to 3.
int TZebraPrinter::FieldTurns(TFontOrientation orientation, TPrintDirection direction) {
  // An unset orientation counts a quarter turn short of fo0: a sideways label's turn brings it
  // to none, and upright it stays at none rather than turning back.
  if (orientation == foNotUsed) return 0;
  return FieldQuarterTurns(orientation, direction);
}

char TZebraPrinter::OrientationLetter(TFontOrientation orientation, TPrintDirection direction) {
  // ZPL's rotation letters in order of quarter turns: normal, 90, 180 and 270 degrees clockwise.
  // FieldTurns indexes straight into this array, so the order must not change.
  static const char letters[] = {'N', 'R', 'I', 'B'};
  return letters[FieldTurns(orientation, direction)];
}

// The 200 dpi heads have their own cell sizes in the font table; every other resolution shares the
// second pair.
int TZebraPrinter::GetPrinterFontDefaultHeight(TPrinterFonts font) const {
  const TZPLFont& f = ZPLFont(font);
  return FDPIType == dpi200 ? f.Height200 : f.Height;
}

int TZebraPrinter::GetPrinterFontDefaultWidth(TPrinterFonts font) const {
  const TZPLFont& f = ZPLFont(font);
  return FDPIType == dpi200 ? f.Width200 : f.Width;
}

// String form of AppendFieldLocation for callers that assemble a command by concatenation. The
// label width and the last argument play no part in the position.
QString TZebraPrinter::FormatFieldLocation(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int,
                                           IThObjectModel& model) {
  QString location;
  AppendFieldLocation(location, labelHeightMM, direction, moveX, moveY, model);
  return location;
}

// Appends the "x,y" that follows ^FO. The two upright directions share one formula and so do the
// two sideways ones, because the half turn between the members of a pair is made by ^PON or ^POI
// in SendLabelHeader2. The move offsets are added on the printer's axes and are not turned with
// the label.
void TZebraPrinter::AppendFieldLocation(QString& out, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, IThObjectModel& model) const {
  const int dx = MMtoDots(moveX, 0);
  const int dy = MMtoDots(moveY, 0);
  // Every object of every label comes through here.
  if (Upright(direction)) {
    AppendDecimalPair(out, model.GetLeftDots() + dx, model.GetTopDots() + dy);
  } else if (Sideways(direction)) {
    // The label's top edge lies at the far end of the printer's x axis, and ^FO wants the corner
    // nearest the origin, so the object's own extent is subtracted as well. With a label height of
    // 800 dots, top 100, rotated height 50 and no move, x is 800 - 100 - 50 = 650, while the left
    // distance becomes y.
    const int x = dx + MMtoDots(labelHeightMM, 0) - model.GetTopDots() - model.GetRotatedHeightDots();
    AppendDecimalPair(out, x, model.GetLeftDots() + dy);
  }
}

QString TZebraPrinter::FormatPrintCommand(int, int, TPrintDirection direction, int, int, IThObjectModel& model) {
  QString command;
  AppendPrintCommand(command, direction, model);
  return command;
}

// Appends the font selection that must stand between ^FO and the field data. A model that is not a
// text adds nothing, which leaves the field without a font command.
void TZebraPrinter::AppendPrintCommand(QString& out, TPrintDirection direction, IThObjectModel& model) const {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return;
  const TPrinterFonts font = text->GetPrinterFont();
  // ^CW binds the font file on E: to the letter Z, so it has to be sent before the ^A that selects
  // a font. Without a font ID no binding is written.
  if (font == pfTrueType && !text->GetFontID().isEmpty())
    out += QStringLiteral("^CWZ,E:") + text->GetFontID() + QStringLiteral(".FNT\r\n");
  out += QLatin1String("^A");
  out += ZPLFontLetter(font);
  out += QChar(OrientationLetter(model.GetOrientation(), direction));
  out += u',';
  if (font == pfTrueType) {
    AppendDecimal(out, text->GetFontHeightDots());
    // A width of zero or less is left out of the command, so only the height is given and the
    // printer chooses the width.
    if (text->GetFontWidth() > 0) {
      out += u',';
      AppendDecimal(out, text->GetFontWidthDots());
    }
  } else if (font == pf0) {
    // Font 0 is sized in steps of 15 dots high by 12 wide, so the requested height snaps to the
    // nearest step: 40 / 15 = 2.67 rounds to 3 and gives 45,36.
    const int n = static_cast<int>(Delphi::Round(text->GetFontHeight() / 15.0));
    AppendDecimalPair(out, 15 * n, 12 * n);
  } else {
    // The remaining fonts are sent at the table's cell size for this resolution; the height set on
    // the text is not used.
    AppendDecimalPair(out, GetPrinterFontDefaultHeight(font), GetPrinterFontDefaultWidth(font));
  }
}

// The text was uploaded beforehand as a graphic, so only its recall is printed here. The name
// depends on the column, and GraphicRecallName turns it into the device and file name under which
// SendBitmap stored it.
bool TZebraPrinter::PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                int column, IThObjectModel& model) {
  const QString location = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
  SendCommand(QStringLiteral("^FO") + location + QStringLiteral("\r\n^XG") +
              GraphicRecallName(GetPrinterBitmapName(column, model)) + FieldEnd);
  return true;
}

bool TZebraPrinter::PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                       int moveY, int column, IThObjectModel& model) {
  // The name is stored in the model as well as used here, since SendObjectBitmap takes the upload
  // name from the model.
  model.SetBitmapName(GetPrinterBitmapName(column, model));
  const QString location = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
  SendCommand(QStringLiteral("^FO") + location + QStringLiteral("\r\n^XG") + GraphicRecallName(model.GetBitmapName()) +
              FieldEnd);
  return true;
}

bool TZebraPrinter::PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                   int, IThObjectModel& model) {
  auto* rectangle = ModelAs<IObModelRectangle>(&model);
  // A model without the rectangle interface is still drawn, with a border one dot thick.
  const int thickness = rectangle ? MMtoDots(rectangle->GetLineSizeMM(), 0) : 1;
  QString box;
  // ^GB measures its box along the printer's axes, so a sideways label swaps width and height.
  // This matches the corner that AppendFieldLocation computes for the turned object.
  if (Upright(direction))
    box = QStringLiteral("^GB%1,%2,%3,B,0").arg(model.GetWidthDots()).arg(model.GetHeightDots()).arg(thickness);
  else if (Sideways(direction))
    box = QStringLiteral("^GB%1,%2,%3,B,0").arg(model.GetHeightDots()).arg(model.GetWidthDots()).arg(thickness);
  const QString location = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
  SendCommand(QStringLiteral("^FO") + location + QStringLiteral("\r\n") + box + FieldEnd);
  return true;
}

bool TZebraPrinter::PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int,
                              IThObjectModel& model) {
  int a, b, t;
  // Equal sides fall to the vertical branch; the result is then a filled square, so the choice
  // makes no visible difference.
  if (model.GetHeightDots() < model.GetWidthDots()) {  // horizontal
    a = model.GetWidthDots();
    t = model.GetHeightDots();
    b = 0;
  } else {
    b = model.GetHeightDots();
    t = model.GetWidthDots();
    a = 0;
  }
  // Only the two box sides trade places. The thickness is the same in either direction.
  if (Sideways(direction)) std::swap(a, b);
  const QString location = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
  SendCommand(QStringLiteral("^FO%1\r\n^GB%2,%3,%4,B,0").arg(location).arg(a).arg(b).arg(t) + FieldEnd);
  return true;
}

bool TZebraPrinter::PrintNumerator(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                   const QString& newValue, std::int64_t newStep, int, IThObjectModel& model) {
  // The field is built in one buffer: every text of every label comes through here.
  QString c;
  c.reserve(128);
  c += QLatin1String("^FO");
  AppendFieldLocation(c, labelHeightMM, direction, moveX, moveY, model);
  c += QLatin1String("\r\n");
  AppendPrintCommand(c, direction, model);
  c += QLatin1String("\r\n");
  QString fieldNumber;
  // A name that carries a field number makes this a template field: the number takes the place of
  // the data, and neither the text nor the counter is sent. The returned string already ends with
  // ^FS and a line end.
  if (GetFieldNumberFromName(model, fieldNumber)) {
    SendCommand(c + fieldNumber);
    return true;
  }
  QString d = QStringLiteral("^FD");
  QString v = model.GetText();
  QString e = QStringLiteral("^FS");
  // ^SN takes the start value, the step and a flag for leading zeros, so a start of 0007 with step
  // 1 and zero filling becomes ^SN0007,1,Y^FS. With a step of 0 the field prints the model's text
  // as plain ^FD data.
  if (model.GetIsCounter() && newStep != 0) {  // the printer counts
    d = QStringLiteral("^SN");
    v = newValue + QStringLiteral(",") + QString::number(newStep);
    e = FillsWithZeros(model) ? QStringLiteral(",Y^FS") : QStringLiteral(",N^FS");
  }
  if (model.GetIsDate()) {
    model.SetText(model.GetText());
    // The date format is already written in the printer's own clock codes here and goes out
    // unconverted. ^FC makes % the mark of the primary clock, { of the secondary and # of the
    // third, and must precede the data it applies to.
    if (model.GetZebraDateFormat()) {
      c += QStringLiteral("^FC%,{,#");
      // An empty format keeps the value chosen above.
      if (!model.GetDateFormat().isEmpty()) v = model.GetDateFormat();
    } else if (model.GetSendDateTimeAsPrinterFormat() && RTC) {
      // Only a printer with a clock gets this form; the converter writes codes that start with %,
      // so % must be the primary mark here.
      c += QStringLiteral("^FC%,{,#");
      v = GetPrinterDateTimeFormat(model.GetDateFormat());
    } else {
      // Read again because v was taken before SetText.
      v = model.GetText();
    }
  }
  // Escaping receives both the data and the command that opens it, so it runs before either is
  // added to the buffer.
  v = EscapeZPLFieldData(v, d);
  c += d;
  c += v;
  c += e;
  c += QLatin1String("\r\n");
  SendCommand(c);
  return true;
}

// Prints the model's text as clock data without converting it. The marks are the other way round
// from PrintNumerator: { stands for the primary clock and % for the secondary one.
bool TZebraPrinter::PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, int, IThObjectModel& model) {
  QString d = QStringLiteral("^FD");
  const QString v = EscapeZPLFieldData(model.GetText(), d);
  SendCommand(QStringLiteral("^FO") +
              FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
              QStringLiteral("\r\n") + FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model) +
              QStringLiteral("\r\n^FC{,%,#\r\n") + d + v + FieldEnd);
  return true;
}

// Translates the pattern token by token into ZPL clock codes, which the printer fills in as it
// prints. Day, ".", Month, ".", Year gives %d.%m.%Y. The result is meaningful only in a field
// whose ^FC declares % as the mark.
QString TZebraPrinter::GetPrinterDateTimeFormat(const QString& formatToConvert) {
  QString r;
  for (const TClockToken& token : ReadClockPattern(formatToConvert)) {
    switch (token.Field) {
      case TClockField::Literal:
        r += token.Text;
        break;
      case TClockField::YearDigit:
        // Taken from this computer's date and sent as fixed text, so unlike the clock codes it
        // does not follow the printer's clock.
        r += YearDigitOf(QDate::currentDate());
        break;
      case TClockField::Year:
        r += QLatin1String("%Y");
        break;
      case TClockField::YearShort:
        r += QLatin1String("%y");
        break;
      case TClockField::MonthName:
        r += QLatin1String("%B");
        break;
      case TClockField::MonthNameShort:
        r += QLatin1String("%b");
        break;
      case TClockField::Month:
        r += QLatin1String("%m");
        break;
      case TClockField::DayName:
        r += QLatin1String("%A");
        break;
      case TClockField::DayNameShort:
        r += QLatin1String("%a");
        break;
      case TClockField::Day:
        r += QLatin1String("%d");
        break;
      case TClockField::DayOfYear:
        r += QLatin1String("%j");
        break;
      case TClockField::WeekDay:
        r += QLatin1String("%w");
        break;
      case TClockField::Week:
        r += QLatin1String("%U");
        break;
      case TClockField::Hour:
        r += QLatin1String("%H");
        break;
      case TClockField::Minute:
        r += QLatin1String("%M");
        break;
      case TClockField::Second:
        r += QLatin1String("%S");
        break;
    }
  }
  return r;
}

// Extends the inherited field number with the prompt that follows it in the object name, and
// closes the field. With ^FN12 found in the name "x^FN12Name", the rest is Name and the result is
// ^FN12"Name"^FS. A rest that already opens with a quote is kept as it stands.
bool TZebraPrinter::GetFieldNumberFromName(IThObjectModel& model, QString& fieldNumber) {
  if (!TThermalPrinter::GetFieldNumberFromName(model, fieldNumber)) return false;
  const QString name = model.GetObjectName();
  const qsizetype at = name.toUpper().indexOf(QLatin1String("^FN"));
  const QString rest = name.mid(at + fieldNumber.size());
  if (!rest.isEmpty()) fieldNumber += rest.startsWith(u'"') ? rest : u'"' + rest + u'"';
  fieldNumber += FieldEnd;
  return true;
}

QFont TZebraPrinter::CreateFontHandleText(double, IThObjectModel& model, int) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return QFont();
  const TPrinterFonts font = text->GetPrinterFont();
  const int height = ZPLScreenFontHeight(font, text->GetFontHeight(), model.GetZoom());
  QFont result = MakeScreenFont(QStringLiteral("Arial"), height, 0, 400, font != pfTrueType);
  // Only a TrueType text whose width is set and differs from its height is fitted to a character
  // width; all others keep the font made above.
  if (font == pfTrueType && text->GetFontWidth() != 0 && text->GetFontWidth() != text->GetFontHeight())
    result = GetFontWithCharWidth(model.GetText(), text->GetFontWidth(), text->GetFontHeight(), result);
  return result;
}
