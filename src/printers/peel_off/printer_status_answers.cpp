#include "printers/peel_off/printer_status_answers.h"

TStatusLanguage StatusLanguageOf(TPrinters model) {
  if (ZebraModels.Contains(model)) return TStatusLanguage::ZplHostStatus;
  if (CitizenModels.Contains(model)) return TStatusLanguage::DplStatus;
  if (TSCModels.Contains(model)) return TStatusLanguage::TsplStatus;
  return TStatusLanguage::None;
}

namespace {

// The character at a 1-based position, or 0 when the answer is shorter.
char CharAt(const QByteArray& text, qsizetype position) {
  return position >= 1 && position <= text.size() ? text.at(position - 1) : '\0';
}

}  // namespace

TPeelOffVerdict ZplHostStatusVerdict(const QByteArray& line1, const QByteArray& line2, TPrinters model) {
  if (line1.isEmpty()) return TPeelOffVerdict::Unreadable;
  if (CharAt(line1, 23) == '1') return TPeelOffVerdict::Paused;
  constexpr qsizetype countStart = 20;
  constexpr qsizetype countLength = 8;
  if (line2.size() < countStart - 1 + countLength) return TPeelOffVerdict::Unreadable;
  const QByteArray countText = line2.mid(countStart - 1, countLength);
  for (char c : countText)
    if (c < '0' || c > '9') return TPeelOffVerdict::Unreadable;
  const bool batchDone = countText.toLongLong() == 0;
  if (model == pmZebR110PAX4) return batchDone ? TPeelOffVerdict::Taken : TPeelOffVerdict::Waiting;
  return batchDone && CharAt(line2, 18) == '0' ? TPeelOffVerdict::Taken : TPeelOffVerdict::Waiting;
}

TPeelOffVerdict DplStatusVerdict(const QByteArray& answer) {
  if (answer.contains("NNNNNNNN")) return TPeelOffVerdict::Taken;
  int flagsInARow = 0;
  for (char c : answer) {
    flagsInARow = c == 'Y' || c == 'N' ? flagsInARow + 1 : 0;
    if (flagsInARow == 8) return TPeelOffVerdict::Waiting;
  }
  return TPeelOffVerdict::Unreadable;
}

TPeelOffVerdict TsplStatusVerdict(const QByteArray& answer) {
  if (answer.isEmpty()) return TPeelOffVerdict::Unreadable;
  return answer.contains("@@@@") ? TPeelOffVerdict::Taken : TPeelOffVerdict::Waiting;
}
