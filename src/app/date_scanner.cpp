#include "app/date_scanner.h"

#include "app/date_codes.h"
#include "app/wall_clock.h"

namespace {

// The scanner's fixed settings.
const QChar kDateSeparator = u'-';
const QChar kTimeSeparator = u':';
const QString kShortDateFormat = QStringLiteral("d/m/y");
const QString kLongDateFormat = QStringLiteral("dd\" \"mmmm\" \"yyyy");
const QString kShortTimeFormat = QStringLiteral("hh:nn");
const QString kLongTimeFormat = QStringLiteral("hh:nn:ss");
const QString kAMString = QStringLiteral("AM");
const QString kPMString = QStringLiteral("PM");
constexpr int kTwoDigitYearWindow = 50;

const QStringList& ShortMonthNames() {
  static const QStringList names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return names;
}
const QStringList& LongMonthNames() {
  static const QStringList names = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  return names;
}
const QStringList& ShortDayNames() {
  static const QStringList names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return names;
}
const QStringList& LongDayNames() {
  static const QStringList names = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return names;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

class TDateScanner {
 public:
  explicit TDateScanner(const QString& text) : S(text) {}

  double Run(const QString& pattern) {
    Scan(pattern);
    return Compose();
  }

 private:
  const QString& S;
  qsizetype J = 0;  // next character of the text
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, MSec = 0;
  enum { mkNone, mkAM, mkPM } Marker = mkNone;

  [[noreturn]] static void Fail(const QString& message) { throw EConvertError(message); }

  // Up to maxDigits decimal digits; at least one.
  int ReadNumber(int maxDigits) {
    const qsizetype start = J;
    int value = 0;
    while (J < S.size() && J - start < maxDigits && S.at(J) >= u'0' && S.at(J) <= u'9')
      value = value * 10 + (S.at(J++).unicode() - u'0');
    if (J == start) Fail(QStringLiteral("Pattern mismatch char \"%1\" at position %2.").arg(S.at(J)).arg(J + 1));
    return value;
  }

  // 1-based index of the name the text continues with.
  int ReadName(const QStringList& names, qsizetype patternPos) {
    const QStringView rest = QStringView(S).mid(J);
    for (int k = 0; k < names.size(); ++k) {
      if (rest.startsWith(names.at(k), Qt::CaseInsensitive)) {
        J += names.at(k).size();
        return k + 1;
      }
    }
    Fail(QStringLiteral("Can't match any allowed value at pattern position %1, string position %2.")
             .arg(patternPos + 1)
             .arg(J + 1));
  }

  void Expect(QChar wanted, qsizetype patternPos) {
    if (S.at(J) != wanted)
      Fail(QStringLiteral("Mismatch char \"%1\" <> \"%2\" at pattern position %3, string position %4.")
               .arg(S.at(J))
               .arg(wanted)
               .arg(patternPos + 1)
               .arg(J + 1));
    ++J;
  }

  void ReadMarker(const QString& am, const QString& pm, qsizetype patternPos) {
    const QStringView rest = QStringView(S).mid(J);
    if (rest.startsWith(am, Qt::CaseInsensitive)) {
      Marker = mkAM;
      J += am.size();
    } else if (rest.startsWith(pm, Qt::CaseInsensitive)) {
      Marker = mkPM;
      J += pm.size();
    } else {
      Fail(QStringLiteral("Can't match any allowed value at pattern position %1, string position %2.")
               .arg(patternPos + 1)
               .arg(J + 1));
    }
  }

  void Scan(const QString& f) {
    const qsizetype n = f.size();
    qsizetype i = 0;
    char16_t lastLetter = 0;
    QChar quote;
    while (i < n && J < S.size()) {
      const QChar c = f.at(i);
      if (!quote.isNull()) {
        if (c == quote)
          quote = QChar();
        else
          Expect(c, i);
        ++i;
        continue;
      }
      const char16_t lc = c.toLower().unicode();
      qsizetype count = 1;
      if (lc >= u'a' && lc <= u'z')
        while (i + count < n && f.at(i + count).toLower() == c.toLower()) ++count;
      const qsizetype at = i;
      switch (lc) {
        case u'y':
          if (count <= 2) {
            // Two digits, as the formatter prints "y" and "yy", placed in the window.
            Year = ReadNumber(2);
            const int pivot = CurrentDateTime().date().year() - kTwoDigitYearWindow;
            Year += pivot / 100 * 100;
            if (Year < pivot) Year += 100;
          } else {
            Year = ReadNumber(int(std::max<qsizetype>(count, 4)));
          }
          i += count;
          break;
        case u'm':
          if (lastLetter == u'h') {
            if (count > 2)
              Fail(QStringLiteral("mm in a sequence hh:mm is interpreted as minutes. No longer versions allowed! "
                                  "(Position : %1).")
                       .arg(at + 1));
            Minute = ReadNumber(2);
          } else if (count <= 2) {
            Month = ReadNumber(2);
          } else {
            Month = ReadName(count == 3 ? ShortMonthNames() : LongMonthNames(), at);
          }
          i += count;
          break;
        case u'd':
          if (count <= 2)
            Day = ReadNumber(2);
          else if (count == 3)
            Day = ReadName(ShortDayNames(), at);
          else if (count == 4)
            Day = ReadName(LongDayNames(), at);
          else
            Scan(count == 5 ? kShortDateFormat : kLongDateFormat);
          i += count;
          break;
        case u'h':
          Hour = ReadNumber(2);
          i += count;
          break;
        case u'n':
          Minute = ReadNumber(2);
          i += count;
          break;
        case u's':
          Second = ReadNumber(2);
          i += count;
          break;
        case u'z':
          MSec = ReadNumber(3);
          i += count;
          break;
        case u't':
          Scan(count == 1 ? kShortTimeFormat : kLongTimeFormat);
          i += count;
          break;
        case u'c':
          Scan(kShortDateFormat);
          while (J < S.size() && S.at(J) == u' ') ++J;
          Scan(kLongTimeFormat);
          i += count;
          break;
        case u'a': {
          const QStringView rest = QStringView(f).mid(i);
          if (rest.startsWith(QLatin1StringView("am/pm"), Qt::CaseInsensitive)) {
            ReadMarker(QStringLiteral("am"), QStringLiteral("pm"), at);
            i += 5;
          } else if (rest.startsWith(QLatin1StringView("a/p"), Qt::CaseInsensitive)) {
            ReadMarker(QStringLiteral("a"), QStringLiteral("p"), at);
            i += 3;
          } else if (rest.startsWith(QLatin1StringView("ampm"), Qt::CaseInsensitive)) {
            ReadMarker(kAMString, kPMString, at);
            i += 4;
          } else {
            Expect(c, at);
            ++i;
          }
          break;
        }
        case u'/':
          Expect(kDateSeparator, at);
          ++i;
          break;
        case u':':
          Expect(kTimeSeparator, at);
          ++i;
          break;
        case u'?':
          ++J;
          ++i;
          break;
        case u'\t':
          while (J < S.size() && IsBlank(S.at(J))) ++J;
          ++i;
          break;
        case u'"':
        case u'\'':
          quote = c;
          ++i;
          break;
        default:
          Expect(c, at);
          ++i;
          break;
      }
      if (lc >= u'a' && lc <= u'z') lastLetter = lc;
    }
    if (i < n && !f.endsWith(QLatin1Char('\t')))
      Fail(QStringLiteral("Couldn't match entire pattern string. Input too short at pattern position %1.").arg(i + 1));
  }

  double Compose() const {
    int hour = Hour;
    // A 12-hour clock: 12 AM is midnight, 12 PM is noon.
    if (Marker == mkPM && hour < 12)
      hour += 12;
    else if (Marker == mkAM && hour == 12)
      hour = 0;
    const QTime time(hour, Minute, Second, MSec);
    if (!time.isValid()) Fail(QStringLiteral("Invalid argument to time encode"));
    if (Year > 0 && Month > 0 && Day > 0) {
      const QDate date(Year, Month, Day);
      if (!date.isValid()) Fail(QStringLiteral("Invalid argument to date encode"));
      return WallClock::ToDouble(WallClock::Make(date, time));
    }
    return time.msecsSinceStartOfDay() / 86400000.0;
  }
};

}  // namespace

double ScanDateTime(const QString& pattern, const QString& text) { return TDateScanner(text).Run(pattern); }
