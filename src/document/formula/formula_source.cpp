/*
 * Keeps the text in two strings joined at a split, so that replacing a word only moves and trims
 * characters at their ends.
 */
#include "document/formula/formula_source.h"

#include <algorithm>

void TFormulaSource::Assign(const QString& text) {
  head = text;
  tail.clear();
}

QString TFormulaSource::Mid(qsizetype from, qsizetype count) const {
  QString s;
  s.reserve(count);
  for (qsizetype i = from; i < from + count && i < Size(); ++i) s += At(i);
  return s;
}

void TFormulaSource::MoveSplit(qsizetype to) {
  to = std::clamp<qsizetype>(to, 0, Size());
  while (head.size() > to) {
    tail += head.back();
    head.chop(1);
  }
  while (head.size() < to) {
    head += tail.back();
    tail.chop(1);
  }
}

void TFormulaSource::Replace(qsizetype from, qsizetype count, const QString& value) {
  MoveSplit(from);
  // The end of tail is the text right after from. Value goes on last character first, so its first
  // character is read next.
  tail.chop(std::min(count, tail.size()));
  for (qsizetype i = value.size() - 1; i >= 0; --i) tail += value[i];
}
