// TSPL fields: positions, printer-font texts and counters, printer-clock dates, the input
// variables of stored programs, lines, boxes, placed pictures and the screen font.

#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "printers/drivers/field_placement.h"
#include "printers/drivers/tspl/tsc_printer.h"
#include "printers/drivers/tspl/tspl_text.h"
#include "printers/printer_label.h"
#include "printers/screen_fonts.h"

#include <QDate>
#include <algorithm>

namespace {

// The FORMAT$ letters of one field of a clock pattern (empty for a literal or the year digit).
QString FormatLetters(TClockField field) {
  switch (field) {
    case TClockField::Year:
      return QStringLiteral("yyyy");
    case TClockField::YearShort:
      return QStringLiteral("yy");
    case TClockField::MonthName:
      return QStringLiteral("mmmm");
    case TClockField::MonthNameShort:
      return QStringLiteral("mmm");
    case TClockField::Month:
      return QStringLiteral("mm");
    case TClockField::DayName:
      return QStringLiteral("dddd");
    case TClockField::DayNameShort:
      return QStringLiteral("ddd");
    case TClockField::Day:
      return QStringLiteral("dd");
    case TClockField::DayOfYear:
      return QStringLiteral("y");
    case TClockField::WeekDay:
      return QStringLiteral("w");
    case TClockField::Week:
      return QStringLiteral("ww");
    case TClockField::Hour:
      return QStringLiteral("hh");
    case TClockField::Minute:
      return QStringLiteral("nn");
    case TClockField::Second:
      return QStringLiteral("ss");
    default:
      return QString();
  }
}

// The DATEADD interval of a date offset kind; empty for a kind the printer cannot add.
QString DateAddInterval(QChar kind) {
  switch (kind.unicode()) {
    case u'd':
      return QStringLiteral("d");
    case u'g':
      return QStringLiteral("h");
    case u'm':
      return QStringLiteral("m");
    case u'n':
      return QStringLiteral("n");
    case u'r':
      return QStringLiteral("yyyy");
    case u's':
      return QStringLiteral("s");
    default:
      return QString();
  }
}

}  // namespace

QByteArray TTSCPrinter::GetBaseBitmapName(const QString& s) { return ToAnsi(s.left(4)); }

QString TTSCPrinter::TsplClockPattern(const QList<TClockToken>& tokens, QChar yearDigit) {
  QString pattern;
  for (const TClockToken& token : tokens) {
    if (token.Field == TClockField::Literal)
      pattern += token.Text;
    else if (token.Field == TClockField::YearDigit)
      pattern += yearDigit;
    else
      pattern += FormatLetters(token.Field);
  }
  return pattern;
}

QString TTSCPrinter::GetPrinterDateTimeFormat(const QString& formatToConvert) {
  return TsplClockPattern(ReadClockPattern(formatToConvert), YearDigitOf(QDate::currentDate()));
}

QString TTSCPrinter::TsplClockExpression(const QList<TClockToken>& tokens, const QString& moment, QChar yearDigit) {
  QStringList parts;
  QString pattern;
  const auto flush = [&] {
    if (!pattern.isEmpty()) parts << QStringLiteral("FORMAT$(%1,\"%2\")").arg(moment, pattern);
    pattern.clear();
  };
  for (const TClockToken& token : tokens) {
    if (token.Field == TClockField::YearDigit && !yearDigit.isNull()) {
      pattern += yearDigit;
    } else if (token.Field == TClockField::YearDigit) {
      flush();
      parts << QStringLiteral("RIGHT$(FORMAT$(%1,\"yyyy\"),1)").arg(moment);
    } else if (token.Field == TClockField::Literal) {
      // A quote cannot stand inside the pattern's string: it joins as a character of its own.
      const QStringList pieces = token.Text.split(u'"');
      for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
          flush();
          parts << QStringLiteral("CHR$(34)");
        }
        pattern += pieces[i];
      }
    } else {
      pattern += FormatLetters(token.Field);
    }
  }
  flush();
  return parts.isEmpty() ? QStringLiteral("\"\"") : parts.join(u'+');
}

int TTSCPrinter::RotationCode(TFontOrientation orientation, TPrintDirection direction) {
  return FieldQuarterTurns(orientation, direction) * 90;
}

TFieldBox TTSCPrinter::DotBox(const IThObjectModel& model) {
  return {model.GetLeftDots(), model.GetTopDots(), model.GetWidthDots(), model.GetHeightDots()};
}

QString TTSCPrinter::BoxLocation(TPrintDirection direction, int moveX, int moveY, IThObjectModel& model) {
  if (direction == pdDoNotUpdate) return QString();
  const TFieldPoint corner =
      DotBoxCorner(DotBox(model), FThermalLabel ? FThermalLabel->HeightMM() : 0, direction, moveX, moveY);
  return QStringLiteral("%1,%2").arg(corner.X).arg(corner.Y);
}

QString TTSCPrinter::FormatFieldLocation(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int,
                                         IThObjectModel& model) {
  if (direction == pdDoNotUpdate) return QString();
  if (IsSentOnlyAsBitmap(model) || ModelAs<IObModelRectangle>(&model) || ModelAs<IObModelLine>(&model))
    return BoxLocation(direction, moveX, moveY, model);
  const TFieldPoint at = DotAnchor(DotBox(model), model.GetOrientation(), labelHeightMM, direction, moveX, moveY);
  return QStringLiteral("%1,%2").arg(at.X).arg(at.Y);
}

QString TTSCPrinter::FormatPrintCommand(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                        int moveY, IThObjectModel& model) {
  QString font;
  QString multipliers = QStringLiteral("1,1,");
  if (auto* text = ModelAs<IObModelText>(&model)) {
    const TPrinterFonts printerFont = text->GetPrinterFont();
    if (printerFont >= pf0 && printerFont <= pf6)
      font = u'"' + QString::number(int(printerFont) - int(pf0)) + u'"';
    else if (printerFont == pfTrueType)
      font = TsplQuoted(text->GetFontID(), model.GetObjectName());
    if (printerFont == pf0 || printerFont == pfTrueType)
      multipliers = QStringLiteral("%1,%2,").arg(text->GetFontWidth()).arg(text->GetFontHeight());
  }
  return FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) + u',' + font + u',' +
         QString::number(RotationCode(model.GetOrientation(), direction)) + u',' + multipliers;
}

bool TTSCPrinter::StoreVariable(IThObjectModel& model, QString& variable, QString& prompt) {
  QString marker;
  if (!GetFieldNumberFromName(model, marker)) return false;
  variable = marker.mid(1);  // FN and its digits
  const QString name = model.GetObjectName();
  const qsizetype at = name.toUpper().indexOf(QLatin1String("^FN"));
  prompt = name.left(at) + name.mid(at + marker.size());
  if (prompt.startsWith(u'$')) prompt.remove(0, 1);
  if (prompt.size() >= 2 && prompt.startsWith(u'"') && prompt.endsWith(u'"')) prompt = prompt.mid(1, prompt.size() - 2);
  if (prompt.isEmpty()) prompt = variable;
  return true;
}

QString TTSCPrinter::FormatInputCommand(IThObjectModel& model, const QString& commandContent,
                                        const QString& basicContent, const QString& command) {
  const QString eol = QStringLiteral("\r\n");
  QString variable, prompt;
  if (!ToFlash || !StoreVariable(model, variable, prompt)) return command + commandContent + eol;
  const QString name = variable + u'$';
  if (!model.GetAsk()) return command + name + eol;
  return name + u'=' + basicContent + eol + QStringLiteral("INPUT ") + TsplPrompt(prompt, model.GetObjectName()) +
         u',' + name + eol + command + name + eol;
}

int TTSCPrinter::CounterNumber(const IThObjectModel& model) const {
  const int objects = FThermalLabel ? FThermalLabel->ObjectCount() : 0;
  return model.GetObjectIndex() + std::max(FElementColumn - 1, 0) * objects;
}

QString TTSCPrinter::CounterLines(IThObjectModel& model, std::int64_t step, const QString& value,
                                  const QString& command) {
  const QString counter = QStringLiteral("@%1").arg(CounterNumber(model));
  return QStringLiteral("SET COUNTER %1 %2\r\n").arg(counter).arg(step) + counter + u'=' +
         TsplBasicString(value, model.GetObjectName()) + QStringLiteral("\r\n") + command + counter +
         QStringLiteral("\r\n");
}

bool TTSCPrinter::PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                 const QString& newValue, std::int64_t newStep, int column, IThObjectModel& model) {
  if (model.GetIsCounter() && newStep != 0)
    return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY, newValue, newStep, column, model);
  const QString name = model.GetObjectName();
  if (model.GetIsDate()) {
    model.SetText(model.GetText());
    if (model.GetSendDateTimeAsPrinterFormat() && RTC) {
      const QString command =
          QStringLiteral("TEXT ") + FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
      TsplBasicString(model.GetDateFormat(), name);  // a pattern with CR or LF is refused
      const QString interval = DateAddInterval(model.GetDateOffsetKind());
      const QString moment = model.GetDateOffset() == 0 || interval.isEmpty()
                                 ? QStringLiteral("NOW")
                                 : QStringLiteral("DATEADD(\"%1\",%2,NOW)").arg(interval).arg(model.GetDateOffset());
      // A direct job prints now: this year's digit stands in the pattern. A stored program
      // prints in later years too: the printer computes it.
      const QString content = TsplClockExpression(ReadClockPattern(model.GetDateFormat()), moment,
                                                  ToFlash ? QChar() : YearDigitOf(QDate::currentDate()));
      SendCommand(FormatInputCommand(model, content, content, command));
      return true;
    }
  }
  return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetText(), 0, column, model);
}

bool TTSCPrinter::PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                 const QString& text, std::int64_t step, int, IThObjectModel& model) {
  const QString command =
      QStringLiteral("TEXT ") + FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
  if (model.GetIsCounter() && step != 0) {
    SendCommand(CounterLines(model, step, text, command));
    return true;
  }
  const QString name = model.GetObjectName();
  SendCommand(FormatInputCommand(model, TsplQuoted(text, name), TsplBasicString(text, name), command));
  return true;
}

bool TTSCPrinter::PrintTextTT(int, int, TPrintDirection direction, int moveX, int moveY, int column,
                              IThObjectModel& model) {
  const QString name = GetPrinterBitmapName(column, model) + QStringLiteral(".PCX");
  model.SetBitmapName(name);
  SendLine(QStringLiteral("PUTPCX ") + BoxLocation(direction, moveX, moveY, model) + u',' + TsplFileName(name));
  return true;
}

bool TTSCPrinter::PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, int column, IThObjectModel& model) {
  return PrintTextTT(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
}

bool TTSCPrinter::PrintRectangle(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int,
                                 IThObjectModel& model) {
  if (model.GetColor() != 0) return true;  // the printer draws black only
  auto* rectangle = ModelAs<IObModelRectangle>(&model);
  const int thickness = rectangle ? MMtoDots(rectangle->GetLineSizeMM(), 0) : 1;
  const TFieldPoint end = DotBoxFarCorner(DotBox(model), labelHeightMM, direction, moveX, moveY);
  SendLine(QStringLiteral("BOX ") + BoxLocation(direction, moveX, moveY, model) +
           QStringLiteral(",%1,%2,%3").arg(end.X).arg(end.Y).arg(thickness));
  return true;
}

bool TTSCPrinter::PrintLine(int, int, TPrintDirection direction, int moveX, int moveY, int, IThObjectModel& model) {
  const int w = model.GetWidthDots(), h = model.GetHeightDots();
  const bool sideways = IsSideways(direction);
  SendLine(QStringLiteral("BAR ") + BoxLocation(direction, moveX, moveY, model) +
           QStringLiteral(",%1,%2").arg(sideways ? h : w).arg(sideways ? w : h));
  return true;
}

QFont TTSCPrinter::CreateFontHandleText(double, IThObjectModel& model, int) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return QFont();
  const TPrinterFonts font = text->GetPrinterFont();
  const int scalableHeight = -int(Delphi::Round(text->GetFontHeight() * model.GetZoom() * 200.0 / 72.0));
  QFont result;
  if (font == pf0) {
    // The printer's scalable font is a demi-bold condensed face; its stand-in is drawn bold.
    result = MakeScreenFont(QStringLiteral("Franklin Gothic Demi Cond"), scalableHeight, 0, 700, false);
  } else if (font >= pf1 && font <= pf5) {
    static const int sizes[5][2] = {{12, 9}, {20, 13}, {24, 16}, {32, 24}, {48, 32}};
    const double f = 200.0 / DPI();
    const int* size = sizes[int(font) - int(pf1)];
    return MakeScreenFont(QStringLiteral("Vlo-cit"), -int(Delphi::Round(f * size[0])), int(Delphi::Round(f * size[1])),
                          400, true);
  } else {
    result = MakeScreenFont(QStringLiteral("Arial"), scalableHeight, 0, 400, false);
  }
  if ((font == pf0 || font == pfTrueType) && text->GetFontWidth() != 0 && text->GetFontWidth() != text->GetFontHeight())
    result = GetFontWithCharWidth(model.GetText(), text->GetFontWidth(), text->GetFontHeight(), result);
  return result;
}
