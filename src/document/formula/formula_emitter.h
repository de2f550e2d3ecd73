#pragma once
// Writes the instructions of a compiled formula program (codes in formula_runtime.h):
// 16-bit units, operands inline after their instruction.

#include <QString>

class TFormulaEmitter {
 public:
  const QString& Program() const { return program; }
  int Position() const { return int(program.size()); }

  void Op(quint16 code) { program += QChar(code); }
  void Units(const QString& units) { program += units; }
  void Number(double v);
  void Text(const QString& s);
  void ExternalVariable(const QString& name);
  void Variable(int index);
  void Call(int index, int count);
  // A jump whose target is filled in later by PatchJump; returns where its target goes.
  int Jump(quint16 code);
  void PatchJump(int at, int target);

 private:
  void Length(qsizetype length);

  QString program;
};
