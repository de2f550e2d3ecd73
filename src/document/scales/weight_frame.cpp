#include "document/scales/weight_frame.h"

#include "app/my_ini_file.h"
#include "base/char_classes.h"

#include <cstdlib>

namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(','); }

}  // namespace

TWeightFrameRules TWeightFrameRules::FromIni(const TMyIniFile& ini) {
  const QString section = QStringLiteral("Scales");
  TWeightFrameRules rules;
  rules.FirstChar = ini.ReadInteger(section, QStringLiteral("FirstChar"), 0);
  rules.LastChar = ini.ReadInteger(section, QStringLiteral("LastChar"), 0);
  rules.ResultMustContain = ini.ReadString(section, QStringLiteral("ResultMustContain"), QStringLiteral("g"));
  return rules;
}

TWeightFrameResult ParseWeightFrame(const QString& frame, const TWeightFrameRules& rules) {
  TWeightFrameResult result;
  const qsizetype length = frame.size();
  if (length <= 4) return result;
  if (!rules.ResultMustContain.isEmpty() && !frame.contains(rules.ResultMustContain)) return result;

  if (rules.FirstChar != 0) {
    const qint64 start = qint64(length) - rules.FirstChar;  // from 0
    if (start < 0 || start >= length) {
      result.Problem = QStringLiteral("scale frame of %1 characters has no character %2 from its end (FirstChar)")
                           .arg(length)
                           .arg(rules.FirstChar);
      return result;
    }
    const qint64 count = std::llabs(qint64(rules.LastChar) - rules.FirstChar) + 1;
    result.Weight = frame.mid(start, qsizetype(std::min<qint64>(count, length - start)));
    return result;
  }
  if (rules.ResultMustContain.isEmpty()) {
    result.Weight = frame;
    return result;
  }

  // Left from where the required text begins to the nearest digit: the number's last digit.
  qsizetype end = frame.indexOf(rules.ResultMustContain);
  while (end > 0 && !IsDigit(frame[end - 1])) --end;
  if (end == 0) {
    result.Problem = QStringLiteral("scale frame without a number before \"%1\"").arg(rules.ResultMustContain);
    return result;
  }
  qsizetype begin = end - 1;
  while (begin > 0 && (IsDigit(frame[begin - 1]) || IsSeparator(frame[begin - 1]))) --begin;
  while (IsSeparator(frame[begin])) ++begin;  // "1.5" of ".1.5": a separator never starts it
  if (begin > 0 && frame[begin - 1] == QLatin1Char('-')) --begin;
  // A number stands apart from the words of the frame: one run into a letter ("1x2.50") is a
  // number with a stray byte in it, and what follows that byte is not the weight.
  if (begin > 0 && (IsAsciiAlnum(frame[begin - 1]) || frame[begin - 1].unicode() >= 0x7f)) {
    result.Problem = QStringLiteral("scale frame whose number before \"%1\" follows the character \"%2\" without a gap")
                         .arg(rules.ResultMustContain, frame[begin - 1]);
    return result;
  }
  result.Weight = frame.mid(begin, end - begin);
  return result;
}

std::optional<double> WeightValue(const QString& weight) {
  const QString text = weight.trimmed();
  qsizetype i = 0;
  const bool negative = i < text.size() && text[i] == QLatin1Char('-');
  if (negative) ++i;
  QString number;
  int digits = 0;
  int separators = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (IsDigit(c)) {
      ++digits;
      number += c;
    } else if (IsSeparator(c)) {
      ++separators;
      number += QLatin1Char('.');
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || separators > 1) return std::nullopt;
  bool ok = false;
  const double value = number.toDouble(&ok);
  if (!ok) return std::nullopt;
  return negative ? -value : value;
}

int WeightFractionDigits(const QString& weight) {
  const qsizetype dot = weight.lastIndexOf(QLatin1Char('.'));
  const qsizetype comma = weight.lastIndexOf(QLatin1Char(','));
  const qsizetype last = std::max(dot, comma);
  return last < 0 ? 0 : int(weight.size() - last - 1);
}
