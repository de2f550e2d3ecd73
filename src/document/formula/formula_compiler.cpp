#include "document/formula/formula_compiler.h"

#include "document/formula/formula_builtins.h"
#include "document/formula/formula_runtime.h"

namespace {

// Binding classes, tightest first. An operator on the stack goes to the program before an
// incoming one whose class number is not smaller.
int BindingClass(quint16 op) {
  switch (op) {
    case FormulaCode::kCall:
    case FormulaCode::kUserCall:
      return 1;
    case FormulaCode::kPower:
      return 2;
    case FormulaCode::kNot:
    case FormulaCode::kBNot:
    case FormulaCode::kNeg:
      return 3;
    case FormulaCode::kMul:
    case FormulaCode::kDivide:
    case FormulaCode::kIntDiv:
    case FormulaCode::kMod:
    case FormulaCode::kAnd:
    case FormulaCode::kBAnd:
    case FormulaCode::kShr:
    case FormulaCode::kShl:
      return 4;
    case FormulaCode::kAdd:
    case FormulaCode::kSub:
    case FormulaCode::kJoin:
      return 5;
    case FormulaCode::kOr:
    case FormulaCode::kBOr:
    case FormulaCode::kXor:
    case FormulaCode::kBXor:
      return 6;
    default:
      return 7;
  }
}

bool IsBinaryOp(quint16 op) { return op != FormulaCode::kNot && op != FormulaCode::kBNot; }

}  // namespace

bool TFormulaCompiler::Compile(const QString& text) {
  scan.emplace(text, defs, error);
  S.Clear();
  out = TFormulaEmitter();
  depth = 0;
  bool ok = false;
  try {
    ok = CompileWhole();
  } catch (const FormulaException&) {
    ok = false;  // a text constant too long
  }
  if (!ok) {
    error.Set(ER_SYNTAX);
    return false;
  }
  if (defs.TestUsedVars) {
    for (bool used : scan->UsedCallerVariables()) {
      if (!used) {
        error.Set(ER_VARS);
        return false;
      }
    }
  }
  return !out.Program().isEmpty();
}

// The whole text is one expression, followed by nothing.
bool TFormulaCompiler::CompileWhole() {
  TFormulaToken end;
  if (!CompileOperand(end)) return false;
  if (end.kind != tkEnd || !scan->AtEnd()) return false;
  while (S.Num() > 0) out.Units(S.PopEx());
  return true;
}

void TFormulaCompiler::PopsFirst(quint16 op) {
  const int cls = BindingClass(op);
  while (S.Num() > 0) {
    const quint16 top = S.Top();
    if (top == FormulaCode::kOpenBracket || top == FormulaCode::kComma) break;
    if (BindingClass(top) > cls) break;
    out.Units(S.PopEx());
  }
}

void TFormulaCompiler::PopTo(quint16 barrier) {
  while (S.Num() > 0 && S.Top() != barrier) out.Units(S.PopEx());
  S.Pop();
}

// An expression: operands joined by binary operators. The token that ends it is handed
// back in next for the caller to check.
bool TFormulaCompiler::CompileOperand(TFormulaToken& next) {
  if (++depth > kMaxDepth) {
    --depth;
    error.Set(ER_SYNTAX);
    return false;
  }
  struct TDepthGuard {
    int& d;
    ~TDepthGuard() { --d; }
  } guard{depth};
  for (;;) {
    TFormulaToken after;
    bool haveAfter = false;
    if (!CompilePrimary(after, haveAfter)) return false;
    if (!haveAfter) after = scan->Next();
    if (after.kind == tkError) return false;
    if (after.kind == tkOp && IsBinaryOp(quint16(after.code))) {
      PopsFirst(quint16(after.code));
      S.Push(quint16(after.code));
      continue;
    }
    next = after;
    return true;
  }
}

// One operand with its unary operators. A name ("$...") reads the token after it itself and
// hands it back in after (haveAfter).
bool TFormulaCompiler::CompilePrimary(TFormulaToken& after, bool& haveAfter) {
  TFormulaToken tok = scan->Next();
  for (;;) {
    if (tok.IsOp(FormulaCode::kAdd)) tok = scan->Next();
    if (tok.IsOp(FormulaCode::kNot) || tok.IsOp(FormulaCode::kBNot) || tok.IsOp(FormulaCode::kSub)) {
      S.Push(tok.code == FormulaCode::kSub ? FormulaCode::kNeg : quint16(tok.code));
      tok = scan->Next();
      continue;
    }
    break;
  }
  switch (tok.kind) {
    case tkNumber:
      out.Number(tok.num);
      return true;
    case tkText:
      out.Text(tok.text);
      return true;
    case tkCallerVar:
      out.Variable(tok.code);
      return true;
    case tkExtVar:
      out.ExternalVariable(tok.text);
      return true;
    case tkFunc:
      return CompileCall(tok.code, false);
    case tkUserFunc:
      return CompileCall(tok.code, true);
    case tkControl:
      return CompileControl(tok.code);
    case tkPunct:
      if (tok.code == '(') return CompileBracket();
      if (tok.code == '$') {
        haveAfter = true;
        return CompileName(after);
      }
      break;
    case tkError:
      return false;
    default:
      break;
  }
  error.Set(ER_SYNTAX);
  return false;
}

// After "(": the expression and its ")".
bool TFormulaCompiler::CompileBracket() {
  S.Push(FormulaCode::kOpenBracket);
  TFormulaToken end;
  if (!CompileOperand(end)) return false;
  if (!end.IsPunct(')')) {
    error.Set(ER_RIGHT);
    return false;
  }
  PopTo(FormulaCode::kOpenBracket);
  return true;
}

// An argument or a part of a control structure: an expression behind a "," barrier.
bool TFormulaCompiler::CompilePart(TFormulaToken& end) {
  S.Push(FormulaCode::kComma);
  if (!CompileOperand(end)) return false;
  PopTo(FormulaCode::kComma);
  return true;
}

bool TFormulaCompiler::CompileCall(int index, bool user) {
  const FTableItem& entry = user ? defs.UserFunctions[size_t(index)] : FormulaBuiltins()[size_t(index)];
  const int paramcount = entry.paramcount;
  S.Push(paramcount < 0 ? 0xFFFF : quint16(paramcount));
  S.Push(quint16(index));
  S.Push(user ? FormulaCode::kUserCall : FormulaCode::kCall);
  if (paramcount == 0) {
    // "NAME" or "NAME()".
    if (scan->Peek().IsPunct('(')) {
      scan->Next();
      if (!scan->Next().IsPunct(')')) {
        error.Set(ER_RIGHT);
        return false;
      }
    }
    out.Units(S.PopEx());
    return true;
  }
  if (!scan->Next().IsPunct('(')) {
    error.Set(ER_LEFT);
    return false;
  }
  S.Push(FormulaCode::kOpenBracket);
  if (!CompileArguments(paramcount)) return false;
  PopTo(FormulaCode::kOpenBracket);
  out.Units(S.PopEx());
  return true;
}

// The arguments after "(" up to ")": exactly paramcount, or any number (paramcount -1),
// whose count then follows them as a number.
bool TFormulaCompiler::CompileArguments(int paramcount) {
  TFormulaToken end;
  if (paramcount > 0) {
    for (int i = 0; i < paramcount; ++i) {
      if (!CompilePart(end)) return false;
      if (i < paramcount - 1 && !end.IsPunct(',')) {
        error.Set(ER_NOTENOUGH);
        return false;
      }
      if (i == paramcount - 1 && !end.IsPunct(')')) {
        error.Set(ER_RIGHT);
        return false;
      }
    }
    return true;
  }
  int count = 0;
  if (scan->Peek().IsPunct(')')) {
    scan->Next();
  } else {
    for (;;) {
      if (!CompilePart(end)) return false;
      ++count;
      if (end.IsPunct(')')) break;
      if (!end.IsPunct(',')) {
        error.Set(ER_SYNTAX);
        return false;
      }
    }
  }
  out.Number(count);
  return true;
}

// "$name", "$name[i, j]" or "$(expression)", then ":=" value (SET), "++" (INC), "--" (DEC)
// or nothing (VAL). The token after it all is handed back in after.
bool TFormulaCompiler::CompileName(TFormulaToken& after) {
  TFormulaToken t;
  if (!CompileNameTarget(t)) return false;
  if (t.kind == tkError) return false;
  static const int kSet = FindFormulaBuiltin(QStringLiteral("SET"));
  static const int kVal = FindFormulaBuiltin(QStringLiteral("VAL"));
  static const int kInc = FindFormulaBuiltin(QStringLiteral("INC"));
  static const int kDec = FindFormulaBuiltin(QStringLiteral("DEC"));
  if (t.kind == tkAssign) {
    if (!CompilePart(after)) return false;
    out.Call(kSet, 2);
    return true;
  }
  if (t.kind == tkInc || t.kind == tkDec) {
    out.Call(t.kind == tkInc ? kInc : kDec, 1);
    after = scan->Next();
    return after.kind != tkError;
  }
  out.Call(kVal, 1);
  after = t;
  return true;
}

// The name after "$" as a text on the value stack; after is the token that follows it.
bool TFormulaCompiler::CompileNameTarget(TFormulaToken& after) {
  const TFormulaToken tok = scan->NextName();
  if (tok.IsPunct('(')) {
    if (!CompileBracket()) return false;
    after = scan->Next();
    return true;
  }
  if (tok.kind != tkCallerVar && tok.kind != tkText) {
    if (tok.kind != tkError) error.Set(ER_SYNTAX);
    return false;
  }
  out.Text(tok.text);
  after = scan->Next();
  if (!after.IsPunct('[')) return true;
  // Indexes: joined to the name, "_" between two of them.
  for (;;) {
    TFormulaToken end;
    if (!CompilePart(end)) return false;
    out.Op(FormulaCode::kJoin);
    if (end.IsPunct(']')) break;
    if (!end.IsPunct(',')) {
      error.Set(ER_SYNTAX);
      return false;
    }
    out.Text(QStringLiteral("_"));
    out.Op(FormulaCode::kJoin);
  }
  after = scan->Next();
  return true;
}

// ---- control structures: parts separated by ",", jumps laid out here

bool TFormulaCompiler::CompileControl(int control) {
  if (!scan->Next().IsPunct('(')) {
    error.Set(ER_LEFT);
    return false;
  }
  S.Push(FormulaCode::kOpenBracket);
  bool ok = false;
  switch (control) {
    case ctCondition:
      ok = CompileCondition();
      break;
    case ctLoop:
      ok = CompileLoop();
      break;
    case ctSeries:
      ok = CompileSeries();
      break;
    case ctTill:
      ok = CompileTill();
      break;
    case ctReturn:
      ok = CompileReturn();
      break;
    default:
      break;
  }
  if (!ok) return false;
  PopTo(FormulaCode::kOpenBracket);
  return true;
}

// A part followed by "," (more parts due) or by ")" (the last one).
bool TFormulaCompiler::ControlPart(bool last, TFormulaToken& end) {
  if (!CompilePart(end)) return false;
  if (!last && !end.IsPunct(',')) {
    error.Set(ER_NOTENOUGH);
    return false;
  }
  if (last && !end.IsPunct(')')) {
    error.Set(ER_RIGHT);
    return false;
  }
  return true;
}

// The counter of the loops: the value on the stack plus 1.
void TFormulaCompiler::CountUp() {
  out.Number(1);
  out.Op(FormulaCode::kAdd);
}

// CONDITION(c, a, b): c; jump-if-false L1; a; jump L2; L1: b; L2.
bool TFormulaCompiler::CompileCondition() {
  TFormulaToken end;
  if (!ControlPart(false, end)) return false;
  const int toElse = out.Jump(FormulaCode::kJumpIfFalse);
  if (!ControlPart(false, end)) return false;
  const int toEnd = out.Jump(FormulaCode::kJump);
  out.PatchJump(toElse, out.Position());
  // "IF c THEN a ELSE b END" leaves CONDITION open; the end of the text closes it.
  if (!CompilePart(end)) return false;
  if (!end.IsPunct(')') && end.kind != tkEnd) {
    error.Set(ER_RIGHT);
    return false;
  }
  out.PatchJump(toEnd, out.Position());
  return true;
}

// LOOP(c, s): -1; L0: +1; c; jump-if-false L9; s; drop; jump L0; L9. Gives the count of runs.
bool TFormulaCompiler::CompileLoop() {
  TFormulaToken end;
  out.Number(-1);
  const int top = out.Position();
  CountUp();
  if (!ControlPart(false, end)) return false;
  const int toEnd = out.Jump(FormulaCode::kJumpIfFalse);
  if (!ControlPart(true, end)) return false;
  out.Op(FormulaCode::kDrop);
  out.PatchJump(out.Jump(FormulaCode::kJump), top);
  out.PatchJump(toEnd, out.Position());
  return true;
}

// SERIES(i, c, n, s): i; drop; -1; L0: +1; c; jump-if-false L9; jump L2; L1: n; drop;
// jump L0; L2: s; drop; jump L1; L9. Gives the count of runs of s.
bool TFormulaCompiler::CompileSeries() {
  TFormulaToken end;
  if (!ControlPart(false, end)) return false;
  out.Op(FormulaCode::kDrop);
  out.Number(-1);
  const int top = out.Position();
  CountUp();
  if (!ControlPart(false, end)) return false;
  const int toEnd = out.Jump(FormulaCode::kJumpIfFalse);
  const int toBody = out.Jump(FormulaCode::kJump);
  const int stepAt = out.Position();
  if (!ControlPart(false, end)) return false;
  out.Op(FormulaCode::kDrop);
  out.PatchJump(out.Jump(FormulaCode::kJump), top);
  out.PatchJump(toBody, out.Position());
  if (!ControlPart(true, end)) return false;
  out.Op(FormulaCode::kDrop);
  out.PatchJump(out.Jump(FormulaCode::kJump), stepAt);
  out.PatchJump(toEnd, out.Position());
  return true;
}

// TILL(s, c): 0; L0: +1; s; drop; c; jump-if-false L0. Gives the count of runs of s.
bool TFormulaCompiler::CompileTill() {
  TFormulaToken end;
  out.Number(0);
  const int top = out.Position();
  CountUp();
  if (!ControlPart(false, end)) return false;
  out.Op(FormulaCode::kDrop);
  if (!ControlPart(true, end)) return false;
  out.PatchJump(out.Jump(FormulaCode::kJumpIfFalse), top);
  return true;
}

// RETURN(e): e; stop.
bool TFormulaCompiler::CompileReturn() {
  TFormulaToken end;
  if (!ControlPart(true, end)) return false;
  out.Op(FormulaCode::kStop);
  return true;
}
