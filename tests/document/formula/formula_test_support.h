#pragma once
#include <QString>
#include <initializer_list>
#include <ostream>

#include "document/formula/art_formula.h"

// The result of a formula, or "!" followed by the exception's message.
inline QString Eval(TArtFormula& f, const QString& text) {
  try {
    return f.ComputeStr(text);
  } catch (const EMyException& e) {
    return QStringLiteral("!") + e.Message();
  }
}

// An evaluator with "." as the decimal separator and English names everywhere.
inline void UseFixedSettings(TArtFormula& f) { f.SetSettings(TFormulaSettings::Fixed()); }

// A program text from its 16-bit units.
inline QString Units(std::initializer_list<char16_t> units) {
  QString s;
  for (char16_t u : units) s += QChar(u);
  return s;
}
