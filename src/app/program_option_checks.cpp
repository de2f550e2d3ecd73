/*
 * Checks or completes the text of option fields without storing anything; a refusal is an empty
 * optional or false.
 */
#include "app/program_option_checks.h"

#include "base/check_digits.h"
#include "platform/folders.h"

std::optional<int> SSCCIncrementDigitsOf(const QString& text) {
  bool ok = false;
  const int digits = text.trimmed().toInt(&ok);
  if (!ok || digits < 1 || digits > 17) return std::nullopt;
  return digits;
}

bool IsValidLastSSCC(const QString& text) {
  if (text.isEmpty()) return true;
  // The range is compared directly because QChar::isDigit would also accept digits of other
  // scripts.
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  if (text.size() == 17) return true;
  return text.size() == 18 && CalcEANCheckDigit(text.left(17)) == text.right(1);
}

QString FolderKeyText(const QString& editText) {
  if (editText.isEmpty()) return {};
  return Folders::IncludeTrailingPathDelimiter(editText);
}
