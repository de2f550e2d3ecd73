#include "printers/drivers/clock_pattern.h"

#include <array>

namespace {

struct TClockLetters {
  const char* Letters;
  TClockField Field;
};

// Longest first for each letter, so a run is read the way the printer languages always read it.
constexpr std::array<TClockLetters, 16> kFields{{
    {"yyyy", TClockField::Year},
    {"rrrr", TClockField::Year},
    {"yy", TClockField::YearShort},
    {"mmmm", TClockField::MonthName},
    {"mmm", TClockField::MonthNameShort},
    {"MM", TClockField::Month},
    {"dddd", TClockField::DayName},
    {"ddd", TClockField::DayNameShort},
    {"dd", TClockField::Day},
    {"ppp", TClockField::DayOfYear},
    {"w", TClockField::WeekDay},
    {"tt", TClockField::Week},
    {"hh", TClockField::Hour},
    {"nn", TClockField::Minute},
    {"mm", TClockField::Minute},
    {"ss", TClockField::Second},
}};

bool IsLoneY(const QString& pattern, qsizetype at) {
  return pattern[at] == u'y' && (at == 0 || pattern[at - 1] != u'y') &&
         (at + 1 >= pattern.size() || pattern[at + 1] != u'y');
}

}  // namespace

QList<TClockToken> ReadClockPattern(const QString& pattern) {
  QList<TClockToken> tokens;
  const auto literal = [&](QChar c) {
    if (tokens.isEmpty() || tokens.last().Field != TClockField::Literal) tokens.append({TClockField::Literal, {}});
    tokens.last().Text += c;
  };
  qsizetype at = 0;
  while (at < pattern.size()) {
    if (IsLoneY(pattern, at)) {
      tokens.append({TClockField::YearDigit, {}});
      ++at;
      continue;
    }
    bool matched = false;
    for (const TClockLetters& f : kFields) {
      const QLatin1StringView letters(f.Letters);
      if (QStringView(pattern).mid(at).startsWith(letters, Qt::CaseSensitive)) {
        tokens.append({f.Field, {}});
        at += letters.size();
        matched = true;
        break;
      }
    }
    if (!matched) literal(pattern[at++]);
  }
  return tokens;
}

QChar YearDigitOf(const QDate& date) { return QChar(u'0' + ((date.year() % 10) + 10) % 10); }
