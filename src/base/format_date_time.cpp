#include "base/format_date_time.h"

#include "base/delphi_rtl.h"

namespace {

TFormatSettings MakeDefaults() {
  TFormatSettings fs;
  fs.DateSeparator = QLatin1Char('-');
  fs.TimeSeparator = QLatin1Char(':');
  fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  fs.LongDateFormat = QStringLiteral("dd mmmm yyyy");
  fs.ShortTimeFormat = QStringLiteral("hh:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  fs.TimeAMString = QStringLiteral("AM");
  fs.TimePMString = QStringLiteral("PM");
  const char* longMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
  for (int i = 0; i < 12; ++i) {
    fs.LongMonthNames[i] = QString::fromLatin1(longMonths[i]);
    fs.ShortMonthNames[i] = fs.LongMonthNames[i].left(3);
  }
  const char* longDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int i = 0; i < 7; ++i) {
    fs.LongDayNames[i] = QString::fromLatin1(longDays[i]);
    fs.ShortDayNames[i] = fs.LongDayNames[i].left(3);
  }
  fs.DecimalSeparator = QLatin1Char('.');
  return fs;
}

// Case-insensitive "does text continue with literal at pos".
bool ContinuesWith(const QString& text, qsizetype pos, QLatin1StringView literal) {
  return QStringView(text).mid(pos).startsWith(literal, Qt::CaseInsensitive);
}

class TDateFormatter {
 public:
  TDateFormatter(const QDateTime& value, const TFormatSettings& fs) : FS(fs), Date(value.date()), Time(value.time()) {}

  QString Run(const QString& pattern) {
    Append(pattern);
    return Out;
  }

 private:
  const TFormatSettings& FS;
  const QDate Date;
  const QTime Time;
  QString Out;
  int Level = 0;

  int SundayFirstDay() const { return Date.dayOfWeek() % 7; }  // Qt: Monday 1 .. Sunday 7

  void AppendNumber(int number, int digits) { Out += QString::number(number).rightJustified(digits, QLatin1Char('0')); }

  // One level of nesting only (a "c" may expand the short date, not deeper), like the RTL.
  void Append(const QString& f) {
    if (f.isEmpty() || Level >= 2) return;
    ++Level;
    char16_t lastToken = u' ';
    bool use12HourClock = false;
    const qsizetype n = f.size();
    qsizetype i = 0;
    while (i < n) {
      const QChar starter = f.at(i++);
      // A run is made of the very same character: "Mm" is two one-letter tokens.
      auto takeCount = [&] {
        const qsizetype from = i;
        while (i < n && f.at(i) == starter) ++i;
        return int(i - from + 1);
      };
      char16_t token = starter.unicode();
      if (token >= u'a' && token <= u'z') token = char16_t(token - 32);
      if (token >= u'A' && token <= u'Z') {
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      switch (token) {
        case u'Y': {
          const int count = takeCount();
          if (count <= 2)
            AppendNumber(Date.year() % 100, 2);
          else
            AppendNumber(Date.year(), 4);
          break;
        }
        case u'G':  // era name: the Gregorian calendar has none
          takeCount();
          break;
        case u'E':  // year within the era: the plain year
          AppendNumber(Date.year(), takeCount() <= 1 ? 1 : 2);
          break;
        case u'M': {
          const int count = takeCount();
          if (count <= 2)
            AppendNumber(Date.month(), count);
          else if (count == 3)
            Out += FS.ShortMonthNames[Date.month() - 1];
          else
            Out += FS.LongMonthNames[Date.month() - 1];
          break;
        }
        case u'D': {
          const int count = takeCount();
          switch (count) {
            case 1:
            case 2:
              AppendNumber(Date.day(), count);
              break;
            case 3:
              Out += FS.ShortDayNames[SundayFirstDay()];
              break;
            case 4:
              Out += FS.LongDayNames[SundayFirstDay()];
              break;
            case 5:
              Append(FS.ShortDateFormat);
              break;
            default:
              Append(FS.LongDateFormat);
              break;
          }
          break;
        }
        case u'H': {
          int count = takeCount();
          // A 12-hour clock when an am/pm marker comes before the next hour field.
          bool betweenQuotes = false;
          for (qsizetype p = i; p < n; ++p) {
            const QChar c = f.at(p);
            if ((c == u'a' || c == u'A') && !betweenQuotes) {
              if (ContinuesWith(f, p, QLatin1StringView("AM/PM")) || ContinuesWith(f, p, QLatin1StringView("A/P")) ||
                  ContinuesWith(f, p, QLatin1StringView("AMPM")))
                use12HourClock = true;
              break;
            }
            if (c == u'h' || c == u'H') break;
            if (c == u'\'' || c == u'"') betweenQuotes = !betweenQuotes;
          }
          int hour = Time.hour();
          if (use12HourClock) {
            if (hour == 0)
              hour = 12;
            else if (hour > 12)
              hour -= 12;
          }
          AppendNumber(hour, count > 2 ? 2 : count);
          break;
        }
        case u'N': {
          const int count = takeCount();
          AppendNumber(Time.minute(), count > 2 ? 2 : count);
          break;
        }
        case u'S': {
          const int count = takeCount();
          AppendNumber(Time.second(), count > 2 ? 2 : count);
          break;
        }
        case u'T':
          Append(takeCount() == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat);
          break;
        case u'Z': {
          const int count = takeCount();
          AppendNumber(Time.msec(), count > 3 ? 3 : count);
          break;
        }
        case u'A': {
          const qsizetype at = i - 1;
          const bool pm = Time.hour() >= 12;
          if (ContinuesWith(f, at, QLatin1StringView("AM/PM"))) {
            Out += f.mid(pm ? at + 3 : at, 2);  // the pattern's own letter case
            i = at + 5;
            use12HourClock = true;
          } else if (ContinuesWith(f, at, QLatin1StringView("A/P"))) {
            Out += f.at(pm ? at + 2 : at);
            i = at + 3;
            use12HourClock = true;
          } else if (ContinuesWith(f, at, QLatin1StringView("AMPM"))) {
            Out += pm ? FS.TimePMString : FS.TimeAMString;
            i = at + 4;
            use12HourClock = true;
          } else if (ContinuesWith(f, at, QLatin1StringView("AAAA"))) {
            Out += FS.LongDayNames[SundayFirstDay()];
            i = at + 4;
          } else if (ContinuesWith(f, at, QLatin1StringView("AAA"))) {
            Out += FS.ShortDayNames[SundayFirstDay()];
            i = at + 3;
          } else {
            Out += starter;
          }
          break;
        }
        case u'C':
          takeCount();
          Append(FS.ShortDateFormat);
          if (Time.msecsSinceStartOfDay() != 0) {
            Out += QLatin1Char(' ');
            Append(FS.LongTimeFormat);
          }
          break;
        case u'/':
          if (!FS.DateSeparator.isNull()) Out += FS.DateSeparator;
          break;
        case u':':
          if (!FS.TimeSeparator.isNull()) Out += FS.TimeSeparator;
          break;
        case u'\'':
        case u'"': {
          const qsizetype from = i;
          while (i < n && f.at(i) != starter) ++i;
          Out += f.mid(from, i - from);
          if (i < n) ++i;  // the closing quote; an unclosed quote runs to the end
          break;
        }
        default:
          Out += starter;
          break;
      }
    }
    --Level;
  }
};

}  // namespace

const TFormatSettings& DefaultFormatSettings() {
  static const TFormatSettings settings = MakeDefaults();
  return settings;
}

QString FormatDateTime(const QString& pattern, const QDateTime& value, const TFormatSettings& fs) {
  // An invalid value formats as the Pascal day zero, as a TDateTime of 0 would.
  const QDateTime v = value.isValid() ? value : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  return TDateFormatter(v, fs).Run(pattern);
}

QString FormatDateTime(const QString& pattern, double value, const TFormatSettings& fs) {
  return FormatDateTime(pattern, Delphi::DoubleToDateTime(value), fs);
}
