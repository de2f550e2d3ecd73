#include "document/formula/formula_emitter.h"

#include <cstdint>
#include <cstring>

#include "document/formula/formula_runtime.h"

void TFormulaEmitter::Number(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  program += QChar(FormulaCode::kNumber);
  for (int i = 0; i < 4; ++i) program += QChar(char16_t((bits >> (16 * i)) & 0xFFFF));
}

void TFormulaEmitter::Length(qsizetype length) {
  const uint32_t len = uint32_t(length);
  program += QChar(char16_t(len & 0xFFFF));
  program += QChar(char16_t(len >> 16));
}

void TFormulaEmitter::Text(const QString& s) {
  program += QChar(FormulaCode::kText);
  Length(s.size());
  program += s;
}

void TFormulaEmitter::ExternalVariable(const QString& name) {
  program += QChar(FormulaCode::kExtVar);
  Length(name.size());
  program += name;
}

void TFormulaEmitter::Variable(int index) {
  program += QChar(FormulaCode::kVar);
  program += QChar(char16_t(index));
}

void TFormulaEmitter::Call(int index, int count) {
  program += QChar(FormulaCode::kCall);
  program += QChar(char16_t(index));
  program += QChar(char16_t(count));
}

int TFormulaEmitter::Jump(quint16 code) {
  program += QChar(code);
  program += QChar(0);
  program += QChar(0);
  return int(program.size()) - 2;
}

void TFormulaEmitter::PatchJump(int at, int target) {
  program[at] = QChar(char16_t(uint32_t(target) & 0xFFFF));
  program[at + 1] = QChar(char16_t(uint32_t(target) >> 16));
}
