/*
 * Turns clock patterns into printer codes or readable text, and prints the field through the
 * printer mediator. A pattern may use letter groups or percent codes, but filling works on letter
 * groups only, so measuring and DateTimeFieldText first convert with ConvertClockTokens and then
 * call FillClockTokens. Date objects skip both steps there and rely on the text model's handling.
 */
#include "model/date_time_txt_model.h"

#include "app/date_codes.h"
#include "model/printer_mediator_intf.h"

#include <QLocale>
#include <array>
#include <utility>

namespace {
// Each pair in turn replaces every occurrence, case-sensitive; the way back goes through
// the same pairs in the same order.
constexpr std::array<std::pair<const char*, const char*>, 11> ClockTokens{{
    {"A", "%w"},
    {"BCD", "%a"},
    {"EF", "%m"},
    {"GHIJKLMNO", "%B"},
    {"PQ", "%d"},
    {"RSTU", "%Y"},
    {"VW", "%H"},
    {"XY", "%I"},
    {"Za", "%M"},
    {"bc", "%p"},
    {"def", "%j"},
}};

QString ClockTwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }
}  // namespace

// The body runs after the text model's constructor, so the type set here is the one that stands.
TDateTimeTxtModel::TDateTimeTxtModel(IModelLabel* thLabel) : TTextModel(thLabel) { SetObjType(otDateTime); }

void TDateTimeTxtModel::Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                              int column) {
  IPrinterMediator* mediator = GetPrinterMediator();
  // Without a mediator the object is marked as not printed.
  SetPrinted(mediator && mediator->Print(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, column, 0));
}

QString TDateTimeTxtModel::ConvertClockTokens(const QString& pattern, bool fromCitizen) {
  QString result = pattern;
  for (const auto& [dpl, zpl] : ClockTokens) {
    const QString from = QString::fromLatin1(fromCitizen ? dpl : zpl);
    const QString to = QString::fromLatin1(fromCitizen ? zpl : dpl);
    result.replace(from, to, Qt::CaseSensitive);
  }
  return result;
}

QString TDateTimeTxtModel::MeasuredText() const {
  if (GetIsDate()) return TTextModel::MeasuredText();
  // A %Y becomes RSTU and then, say, 2024, so four characters are measured instead of two.
  return FillClockTokens(ConvertClockTokens(FText, false), CurrentDateTime());
}

void TDateTimeTxtModel::ConvertFormat(bool fromCitizen) {
  TTextModel::ConvertFormat(fromCitizen);
  SetText(ConvertClockTokens(FText, fromCitizen));
}

QString TDateTimeTxtModel::FillClockTokens(const QString& pattern, const QDateTime& now) {
  const QDate date = now.date();
  const QTime time = now.time();
  const QLocale locale = QLocale::system();
  // Hours 0 and 12 both give 12, and 13 gives 1.
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  QString s = pattern;
  // Must come first: later steps insert text that may hold a capital A, and on a Wednesday AM
  // would turn into 3M. Qt counts Sunday as 7, which the remainder makes 0.
  s.replace(QStringLiteral("A"), QString::number(date.dayOfWeek() % 7));
  s.replace(QStringLiteral("BCD"), locale.dayName(date.dayOfWeek(), QLocale::ShortFormat));
  s.replace(QStringLiteral("EF"), ClockTwoDigits(date.month()));
  s.replace(QStringLiteral("GHIJKLMNO"), locale.monthName(date.month(), QLocale::LongFormat));
  s.replace(QStringLiteral("PQ"), ClockTwoDigits(date.day()));
  s.replace(QStringLiteral("RSTU"), QString::number(date.year()).rightJustified(4, u'0'));
  // Has to follow RSTU, whose last two letters it shares; run earlier, it would turn RSTU into
  // RS24 in 2024.
  s.replace(QStringLiteral("TU"), ClockTwoDigits(date.year() % 100));
  s.replace(QStringLiteral("VW"), ClockTwoDigits(time.hour()));
  s.replace(QStringLiteral("XY"), ClockTwoDigits(hour12));
  s.replace(QStringLiteral("Za"), ClockTwoDigits(time.minute()));
  // Noon to 12:59 is afternoon, as in every other clock routine of the program.
  s.replace(QStringLiteral("bc"), time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
  s.replace(QStringLiteral("def"), QString::number(date.dayOfYear()).rightJustified(3, u'0'));
  return s;
}

QString DateTimeFieldText(IThObjectModel& model) {
  if (model.GetIsDate()) {
    // Setting the text formats the date anew, as the designer shows it.
    model.SetText(model.GetText());
    return model.GetText();
  }
  // A pattern already in letter groups passes unchanged; %d.%m becomes PQ.EF and, on 5 March,
  // 05.03.
  const QString pattern = TDateTimeTxtModel::ConvertClockTokens(model.GetText(), false);
  return TDateTimeTxtModel::FillClockTokens(pattern, CurrentDateTime());
}
