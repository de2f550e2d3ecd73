#pragma once
// The formula compiler: a recursive descent over the scanner's tokens with an operator
// stack, emitting the postfix program that TArtFormula runs. Every recursion passes through
// CompileOperand, which counts the nesting depth: brackets, calls, control structures and
// names nested deeper than kMaxDepth fail with a syntax error instead of exhausting the call
// stack. Runs of operators and unary chains are read in loops and need no depth.

#include <QString>
#include <optional>

#include "document/formula/formula_emitter.h"
#include "document/formula/formula_operator_stack.h"
#include "document/formula/formula_scanner.h"

class TFormulaCompiler {
 public:
  static constexpr int kMaxDepth = 400;

  explicit TFormulaCompiler(const TFormulaDefinitions& definitions) : defs(definitions) {}

  // True when text compiles; Program() then holds its instructions (without the final stop).
  // Otherwise Error() tells why, and the positions where scanning stopped.
  bool Compile(const QString& text);
  const QString& Program() const { return out.Program(); }
  const TFormulaErrorState& Error() const { return error; }
  int ErrLine() const { return scan ? scan->ErrLine() : 1; }
  int ErrPos() const { return scan ? scan->ErrPos() : 1; }
  int ErrStrPos() const { return scan ? scan->ErrStrPos() : 1; }

 private:
  bool CompileWhole();
  bool CompileOperand(TFormulaToken& next);
  bool CompilePrimary(TFormulaToken& after, bool& haveAfter);
  bool CompileBracket();
  bool CompilePart(TFormulaToken& end);
  bool CompileCall(int index, bool user);
  bool CompileArguments(int paramcount);
  bool CompileName(TFormulaToken& after);
  bool CompileNameTarget(TFormulaToken& after);
  bool CompileControl(int control);
  bool ControlPart(bool last, TFormulaToken& end);
  bool CompileCondition();
  bool CompileLoop();
  bool CompileSeries();
  bool CompileTill();
  bool CompileReturn();
  void CountUp();
  void PopsFirst(quint16 op);
  void PopTo(quint16 barrier);

  const TFormulaDefinitions& defs;
  TFormulaErrorState error;
  std::optional<TFormulaScanner> scan;
  TFormulaStack S;
  TFormulaEmitter out;
  int depth = 0;
};
