// The compiler: a scanner that rewrites keywords in place and a recursive-descent
// compiler with an operator stack that emits the postfix program.
#include <QLocale>
#include <cmath>
#include <cstring>

#include "document/formula/art_formula.h"
#include "document/formula/formula_builtins.h"
#include "document/formula/formula_runtime.h"

using namespace FormulaCode;

namespace {
enum TTokKind {
  tkEnd, tkNumber, tkText, tkCallerVar, tkExtVar, tkFunc, tkUserFunc, tkControl, tkOp, tkPunct, tkAssign,
  tkInc, tkDec, tkError
};
enum TControl { ctCondition = 1, ctLoop, ctTill, ctSeries, ctReturn };

// Nesting deeper than this is refused, so that no input can exhaust the call stack.
constexpr int kMaxDepth = 400;
// Keyword rewrites per compilation; only a cycle of user constants could reach it.
constexpr int kMaxRewrites = 100000;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(QChar c) { return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

int BindingClass(quint16 op) {
  switch (op) {
    case kCall:
    case kUserCall: return 1;
    case kPower: return 2;
    case kNot:
    case kBNot:
    case kNeg: return 3;
    case kMul:
    case kDivide:
    case kIntDiv:
    case kMod:
    case kAnd:
    case kBAnd:
    case kShr:
    case kShl: return 4;
    case kAdd:
    case kSub:
    case kJoin: return 5;
    case kOr:
    case kBOr:
    case kXor:
    case kBXor: return 6;
    default: return 7;
  }
}

bool IsBinaryOp(quint16 op) { return op != kNot && op != kBNot; }
}  // namespace

struct TArtFormula::TToken {
  TTokKind kind = tkEnd;
  int code = 0;  // operator code, punctuation character, table or variable index, control word
  double num = 0;
  QString text;
  bool fromIdentifier = false;  // a text made of an identifier (after "$" or UnQuotedString)

  bool IsPunct(char c) const { return kind == tkPunct && code == c; }
  bool IsOp(quint16 op) const { return kind == tkOp && code == op; }
};

void TArtFormula::SetError(TFormulaError e) {
  if (ferror == ER_Ok) ferror = e;
}

void TArtFormula::Advance() {
  if (Cur() == u'\n') {
    spos = 1;
    ++lines;
    soffset = 0;
  } else {
    ++spos;
  }
  ++pos;
}

TArtFormula::TToken TArtFormula::PeekToken() {
  const int p = pos, sp = spos, l = lines;
  TToken t = NextToken(TScan::Peek);
  pos = p;
  spos = sp;
  lines = l;
  return t;
}

bool TArtFormula::ScanText(TToken& t) {
  QString text;
  for (;;) {
    const QChar c = Cur();
    if (c == u'\'' || c == u'"') {
      Advance();
      for (;;) {
        const QChar d = Cur();
        if (d.isNull() && pos >= input.Size()) {
          SetError(ER_SYNTAX);
          return false;
        }
        if (d == c) {
          if (At(pos + 1) == c) {
            text += c;
            Advance();
            Advance();
            continue;
          }
          Advance();
          break;
        }
        text += d;
        Advance();
      }
    } else if (c == u'#') {
      Advance();
      if (!IsDigit(Cur())) {
        SetError(ER_SYNTAX);
        return false;
      }
      qint64 code = 0;
      while (IsDigit(Cur())) {
        code = code * 10 + (Cur().unicode() - u'0');
        if (code > 0xFFFF) {
          SetError(ER_SYNTAX);
          return false;
        }
        Advance();
      }
      text += QChar(char16_t(code));
    } else {
      break;
    }
  }
  FormulaRuntime::CheckTextLength(text.size());
  t.kind = tkText;
  t.text = text;
  return true;
}

bool TArtFormula::ScanNumber(TToken& t) {
  const int start = pos;
  while (IsDigit(Cur())) Advance();
  if (Cur() == u'.' && (pos > start || NoLeadingZero)) {
    Advance();
    while (IsDigit(Cur())) Advance();
  }
  if (Cur() == u'E' || Cur() == u'e') {
    Advance();
    if (Cur() == u'+' || Cur() == u'-') Advance();
    if (!IsDigit(Cur())) {
      SetError(ER_SYNTAX);
      return false;
    }
    while (IsDigit(Cur())) Advance();
  }
  bool ok = false;
  // Literals always use ".", whatever the user's notation.
  const double v = QLocale::c().toDouble(input.Mid(start - 1, pos - start), &ok);
  if (!ok || !std::isfinite(v)) {
    SetError(ER_SYNTAX);
    return false;
  }
  t.kind = tkNumber;
  t.num = v;
  return true;
}

TArtFormula::TToken TArtFormula::NextToken(TScan mode) {
  TToken t;
  for (;;) {
    // Blanks and comments.
    for (;;) {
      while (Cur() == u' ' || Cur() == u'\t' || Cur() == u'\r' || Cur() == u'\n') Advance();
      if (Cur() == u'{') {
        while (!(Cur().isNull() && pos >= input.Size()) && Cur() != u'}') Advance();
        while (Cur() == u'}' || Cur() == u' ' || Cur() == u'\t' || Cur() == u'\r' || Cur() == u'\n') Advance();
      }
      if (Cur() == u'/' && At(pos + 1) == u'/') {
        while (!(Cur().isNull() && pos >= input.Size()) && Cur() != u'\n') Advance();
        continue;
      }
      break;
    }
    const QChar c = Cur();
    if (c.isNull()) {
      t.kind = tkEnd;
      return t;
    }
    if (c == u'\'' || c == u'"' || c == u'#') {
      if (!ScanText(t)) t.kind = tkError;
      return t;
    }
    if (VarNameLiterals.contains(c)) {
      const int start = pos;
      QString ident;
      while (VarNameLiterals.contains(Cur()) || IsDigit(Cur())) {
        QChar ch = Cur();
        if (!CaseSensitive && ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - 32);
        ident += ch;
        Advance();
      }
      const QString upper = ident.toUpper();
      if (upper == u"XOR") {
        t.kind = tkOp;
        t.code = kXor;
        return t;
      }
      if (upper == u"BXOR") {
        t.kind = tkOp;
        t.code = kBXor;
        return t;
      }
      if (upper == u"PI") {
        t.kind = tkNumber;
        t.num = 3.141592653589793;
        return t;
      }
      static const QHash<QString, int> controls = {{QStringLiteral("CONDITION"), ctCondition},
                                                   {QStringLiteral("LOOP"), ctLoop},
                                                   {QStringLiteral("TILL"), ctTill},
                                                   {QStringLiteral("SERIES"), ctSeries},
                                                   {QStringLiteral("RETURN"), ctReturn}};
      if (const auto it = controls.find(upper); it != controls.end()) {
        t.kind = tkControl;
        t.code = it.value();
        return t;
      }
      if (const auto it = ConstIndex.find(upper); it != ConstIndex.end()) {
        if (++rewrites > kMaxRewrites || input.Size() > FormulaRuntime::kMaxTextLength) {
          SetError(ER_SYNTAX);
          t.kind = tkError;
          return t;
        }
        const QString& value = ConstTable[size_t(it.value())].value;
        const int len = pos - start;
        input.Replace(start - 1, len, value);
        pos = start;
        spos -= len;
        offset += len - int(value.size());
        soffset += len - int(value.size());
        continue;
      }
      const int builtin = FindFormulaBuiltin(upper);
      if (builtin >= 0) {
        t.kind = tkFunc;
        t.code = builtin;
        return t;
      }
      for (size_t i = 0; i < userfunc.size(); ++i) {
        if (userfunc[i].name == upper) {
          t.kind = tkUserFunc;
          t.code = int(i);
          return t;
        }
      }
      for (int i = 0; i < numofvar; ++i) {
        if (CaseSensitive ? varnames[i] == ident : varnames[i].toUpper() == upper) {
          if (size_t(i) < usedvars.size()) usedvars[size_t(i)] = true;
          t.kind = tkCallerVar;
          t.code = i;
          t.text = ident;
          return t;
        }
      }
      if (ExternGetVar && mode != TScan::AfterDollar) {
        t.kind = tkExtVar;
        t.text = ident;
        return t;
      }
      if (UnQuotedString || mode == TScan::AfterDollar) {
        t.kind = tkText;
        t.text = ident;
        t.fromIdentifier = true;
        return t;
      }
      SetError(ER_UNKNOWN);
      if (ferror == ER_UNKNOWN && ferrorDetail.isEmpty()) ferrorDetail = ident;
      t.kind = tkError;
      return t;
    }
    if (c == u'$' && IsDigit(At(pos + 1))) {
      Advance();
      quint64 v = 0;
      while (IsHexDigit(Cur())) {
        v = v * 16 + quint64(QString(Cur()).toUInt(nullptr, 16));
        if (v > 0xFFFFFFFFull) {
          SetError(ER_SYNTAX);
          t.kind = tkError;
          return t;
        }
        Advance();
      }
      t.kind = tkNumber;
      t.num = double(int32_t(uint32_t(v)));
      return t;
    }
    if (IsDigit(c) || (NoLeadingZero && c == u'.' && IsDigit(At(pos + 1)))) {
      if (!ScanNumber(t)) t.kind = tkError;
      return t;
    }
    const QChar next = At(pos + 1);
    auto op = [&](quint16 code, int width) {
      for (int i = 0; i < width; ++i) Advance();
      t.kind = tkOp;
      t.code = code;
      return t;
    };
    auto punct = [&](char ch) {
      Advance();
      t.kind = tkPunct;
      t.code = ch;
      return t;
    };
    switch (c.unicode()) {
      case u':':
        if (next == u'=') {
          Advance();
          Advance();
          t.kind = tkAssign;
          return t;
        }
        Advance();
        SetError(ER_SYNTAX);
        t.kind = tkError;
        return t;
      case u'>':
        if (next == u'=') return op(kGe, 2);
        if (next == u'>') return op(kShr, 2);
        return op(kGt, 1);
      case u'<':
        if (next == u'=') return op(kLe, 2);
        if (next == u'<') return op(kShl, 2);
        if (next == u'>') return op(kNe, 2);
        return op(kLt, 1);
      case u'$': return punct('$');
      case u'(': return punct('(');
      case u')': return punct(')');
      case u'.': return punct('.');
      case u'[': return punct('[');
      case u']': return punct(']');
      case u',':
      case u';': {
        Advance();
        // "," before ")" is dropped. A peeked token never looks further ahead itself, so
        // consuming the ")" with a peek-mode scan cannot recurse.
        if (mode != TScan::Peek && PeekToken().IsPunct(')')) return NextToken(TScan::Peek);
        t.kind = tkPunct;
        t.code = ',';
        return t;
      }
      case u'+':
      case u'-':
      case u'|':
      case u'&':
      case u'!': {
        Advance();
        const quint16 single = c == u'+' ? kAdd : c == u'-' ? kSub : c == u'|' ? kOr : c == u'&' ? kAnd : kNot;
        // A run of the character (blanks and comments may stand between) is one doubled
        // operator. The run is consumed in a loop: its length must not become call depth.
        bool doubled = false;
        if (mode != TScan::Peek) {
          while (PeekToken().IsOp(single)) {
            NextToken(TScan::Peek);
            doubled = true;
          }
        }
        if (doubled) {
          if (c == u'+') {
            t.kind = tkInc;
            return t;
          }
          if (c == u'-') {
            t.kind = tkDec;
            return t;
          }
          t.kind = tkOp;
          t.code = c == u'|' ? kBOr : c == u'&' ? kBAnd : kBNot;
          return t;
        }
        t.kind = tkOp;
        t.code = single;
        return t;
      }
      case u'%': return op(kMod, 1);
      case u'*': return op(kMul, 1);
      case u'/': return op(kDivide, 1);
      case u'=': return op(kEq, 1);
      case u'@': return op(kJoin, 1);
      case u'\\': return op(kIntDiv, 1);
      case u'^': return op(kPower, 1);
      default:
        SetError(ER_ILLEGAL);
        if (ferror == ER_ILLEGAL && ferrorDetail.isEmpty()) ferrorDetail = QString(c);
        t.kind = tkError;
        return t;
    }
  }
}

// ---- emission

void TArtFormula::EmitNumber(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  temp += QChar(kNumber);
  for (int i = 0; i < 4; ++i) temp += QChar(char16_t((bits >> (16 * i)) & 0xFFFF));
}

void TArtFormula::EmitText(const QString& s) {
  const uint32_t len = uint32_t(s.size());
  temp += QChar(kText);
  temp += QChar(char16_t(len & 0xFFFF));
  temp += QChar(char16_t(len >> 16));
  temp += s;
}

void TArtFormula::EmitCall(int index, int count) {
  temp += QChar(kCall);
  temp += QChar(char16_t(index));
  temp += QChar(char16_t(count));
}

int TArtFormula::EmitJump(quint16 code) {
  temp += QChar(code);
  temp += QChar(0);
  temp += QChar(0);
  return int(temp.size()) - 2;
}

void TArtFormula::PatchJump(int at, int target) {
  temp[at] = QChar(char16_t(uint32_t(target) & 0xFFFF));
  temp[at + 1] = QChar(char16_t(uint32_t(target) >> 16));
}

void TArtFormula::PopsFirst(quint16 op) {
  const int cls = BindingClass(op);
  while (S->Num() > 0) {
    const quint16 top = S->Top();
    if (top == kOpenBracket || top == kComma) break;
    if (BindingClass(top) > cls) break;
    temp += S->PopEx();
  }
}

void TArtFormula::PopTo(quint16 barrier) {
  while (S->Num() > 0 && S->Top() != barrier) temp += S->PopEx();
  S->Pop();
}

// ---- compilation

bool TArtFormula::CompileOperand(TToken& next) {
  if (++depth > kMaxDepth) {
    --depth;
    SetError(ER_SYNTAX);
    return false;
  }
  struct DepthGuard {
    int& d;
    ~DepthGuard() { --d; }
  } guard{depth};
  for (;;) {
    TToken after;
    bool haveAfter = false;
    if (!CompilePrimary(after, haveAfter)) return false;
    if (!haveAfter) after = NextToken();
    if (after.kind == tkError) return false;
    if (after.kind == tkOp && IsBinaryOp(quint16(after.code))) {
      PopsFirst(quint16(after.code));
      S->Push(quint16(after.code));
      continue;
    }
    next = after;
    return true;
  }
}

bool TArtFormula::CompilePrimary(TToken& after, bool& haveAfter) {
  TToken tok = NextToken();
  for (;;) {
    if (tok.IsOp(kAdd)) tok = NextToken();
    if (tok.IsOp(kNot) || tok.IsOp(kBNot) || tok.IsOp(kSub)) {
      S->Push(tok.code == kSub ? kNeg : quint16(tok.code));
      tok = NextToken();
      continue;
    }
    break;
  }
  switch (tok.kind) {
    case tkNumber: EmitNumber(tok.num); return true;
    case tkText: EmitText(tok.text); return true;
    case tkCallerVar:
      temp += QChar(kVar);
      temp += QChar(char16_t(tok.code));
      return true;
    case tkExtVar: {
      const uint32_t len = uint32_t(tok.text.size());
      temp += QChar(kExtVar);
      temp += QChar(char16_t(len & 0xFFFF));
      temp += QChar(char16_t(len >> 16));
      temp += tok.text;
      return true;
    }
    case tkFunc: return CompileCall(tok.code, false);
    case tkUserFunc: return CompileCall(tok.code, true);
    case tkControl: return CompileControl(tok.code);
    case tkPunct:
      if (tok.code == '(') {
        S->Push(kOpenBracket);
        TToken end;
        if (!CompileOperand(end)) return false;
        if (!end.IsPunct(')')) {
          SetError(ER_RIGHT);
          return false;
        }
        PopTo(kOpenBracket);
        return true;
      }
      if (tok.code == '$') {
        haveAfter = true;
        return CompileName(after);
      }
      break;
    case tkError: return false;
    default: break;
  }
  SetError(ER_SYNTAX);
  return false;
}

bool TArtFormula::CompilePart(TToken& end) {
  S->Push(kComma);
  if (!CompileOperand(end)) return false;
  PopTo(kComma);
  return true;
}

bool TArtFormula::CompileCall(int index, bool user) {
  const FTableItem& entry = user ? userfunc[size_t(index)] : FormulaBuiltins()[size_t(index)];
  const int paramcount = entry.paramcount;
  const quint16 marker = user ? kUserCall : kCall;
  S->Push(paramcount < 0 ? 0xFFFF : quint16(paramcount));
  S->Push(quint16(index));
  S->Push(marker);
  if (paramcount == 0) {
    if (PeekToken().IsPunct('(')) {
      NextToken();
      if (!NextToken().IsPunct(')')) {
        SetError(ER_RIGHT);
        return false;
      }
    }
    temp += S->PopEx();
    return true;
  }
  if (!NextToken().IsPunct('(')) {
    SetError(ER_LEFT);
    return false;
  }
  S->Push(kOpenBracket);
  TToken end;
  if (paramcount > 0) {
    for (int i = 0; i < paramcount; ++i) {
      if (!CompilePart(end)) return false;
      if (i < paramcount - 1 && !end.IsPunct(',')) {
        SetError(ER_NOTENOUGH);
        return false;
      }
      if (i == paramcount - 1 && !end.IsPunct(')')) {
        SetError(ER_RIGHT);
        return false;
      }
    }
  } else {
    int count = 0;
    if (PeekToken().IsPunct(')')) {
      NextToken();
    } else {
      for (;;) {
        if (!CompilePart(end)) return false;
        ++count;
        if (end.IsPunct(')')) break;
        if (!end.IsPunct(',')) {
          SetError(ER_SYNTAX);
          return false;
        }
      }
    }
    EmitNumber(count);
  }
  PopTo(kOpenBracket);
  temp += S->PopEx();
  return true;
}

bool TArtFormula::CompileName(TToken& after) {
  TToken tok = NextToken(TScan::AfterDollar);
  TToken t;
  if (tok.kind == tkCallerVar || tok.kind == tkText) {
    EmitText(tok.kind == tkCallerVar ? tok.text : tok.text);
    t = NextToken();
    if (t.IsPunct('[')) {
      for (;;) {
        TToken end;
        if (!CompilePart(end)) return false;
        temp += QChar(kJoin);
        if (end.IsPunct(',')) {
          EmitText(QStringLiteral("_"));
          temp += QChar(kJoin);
          continue;
        }
        if (end.IsPunct(']')) break;
        SetError(ER_SYNTAX);
        return false;
      }
      t = NextToken();
    }
  } else if (tok.IsPunct('(')) {
    S->Push(kOpenBracket);
    TToken end;
    if (!CompileOperand(end)) return false;
    if (!end.IsPunct(')')) {
      SetError(ER_RIGHT);
      return false;
    }
    PopTo(kOpenBracket);
    t = NextToken();
  } else {
    if (tok.kind != tkError) SetError(ER_SYNTAX);
    return false;
  }
  if (t.kind == tkError) return false;
  static const int kSet = FindFormulaBuiltin(QStringLiteral("SET"));
  static const int kVal = FindFormulaBuiltin(QStringLiteral("VAL"));
  static const int kInc = FindFormulaBuiltin(QStringLiteral("INC"));
  static const int kDec = FindFormulaBuiltin(QStringLiteral("DEC"));
  if (t.kind == tkAssign) {
    if (!CompilePart(after)) return false;
    EmitCall(kSet, 2);
    return true;
  }
  if (t.kind == tkInc || t.kind == tkDec) {
    EmitCall(t.kind == tkInc ? kInc : kDec, 1);
    after = NextToken();
    return after.kind != tkError;
  }
  EmitCall(kVal, 1);
  after = t;
  return true;
}

bool TArtFormula::CompileControl(int control) {
  if (!NextToken().IsPunct('(')) {
    SetError(ER_LEFT);
    return false;
  }
  S->Push(kOpenBracket);
  TToken end;
  // A part followed by "," (more parts due) or by ")" (the last one).
  auto part = [&](bool last) {
    if (!CompilePart(end)) return false;
    if (!last && !end.IsPunct(',')) {
      SetError(ER_NOTENOUGH);
      return false;
    }
    if (last && !end.IsPunct(')')) {
      SetError(ER_RIGHT);
      return false;
    }
    return true;
  };
  auto add1 = [&]() {
    EmitNumber(1);
    temp += QChar(kAdd);
  };
  switch (control) {
    case ctCondition: {
      if (!part(false)) return false;
      const int toElse = EmitJump(kJumpIfFalse);
      if (!part(false)) return false;
      const int toEnd = EmitJump(kJump);
      PatchJump(toElse, int(temp.size()));
      // "IF c THEN a ELSE b END" leaves CONDITION open; the end of the text closes it.
      if (!CompilePart(end)) return false;
      if (!end.IsPunct(')') && end.kind != tkEnd) {
        SetError(ER_RIGHT);
        return false;
      }
      PatchJump(toEnd, int(temp.size()));
      break;
    }
    case ctLoop: {
      EmitNumber(-1);
      const int top = int(temp.size());
      add1();
      if (!part(false)) return false;
      const int toEnd = EmitJump(kJumpIfFalse);
      if (!part(true)) return false;
      temp += QChar(kDrop);
      PatchJump(EmitJump(kJump), top);
      PatchJump(toEnd, int(temp.size()));
      break;
    }
    case ctSeries: {
      if (!part(false)) return false;
      temp += QChar(kDrop);
      EmitNumber(-1);
      const int top = int(temp.size());
      add1();
      if (!part(false)) return false;
      const int toEnd = EmitJump(kJumpIfFalse);
      const int toBody = EmitJump(kJump);
      const int stepAt = int(temp.size());
      if (!part(false)) return false;
      temp += QChar(kDrop);
      PatchJump(EmitJump(kJump), top);
      PatchJump(toBody, int(temp.size()));
      if (!part(true)) return false;
      temp += QChar(kDrop);
      PatchJump(EmitJump(kJump), stepAt);
      PatchJump(toEnd, int(temp.size()));
      break;
    }
    case ctTill: {
      EmitNumber(0);
      const int top = int(temp.size());
      add1();
      if (!part(false)) return false;
      temp += QChar(kDrop);
      if (!part(true)) return false;
      PatchJump(EmitJump(kJumpIfFalse), top);
      break;
    }
    case ctReturn: {
      if (!part(true)) return false;
      temp += QChar(kStop);
      break;
    }
    default: return false;
  }
  PopTo(kOpenBracket);
  return true;
}

bool TArtFormula::Test(const QString& instr, const QStringList& vars) {
  const int num = int(qMin<qsizetype>(vars.size(), 255));
  numofvar = num;
  varnames = vars.mid(0, num);
  values = TCalcArray(num);
  usedvars.assign(size_t(num), false);
  input.Assign(instr + QChar(0));
  pos = spos = lines = 1;
  soffset = offset = 0;
  temp.clear();
  ferror = ER_Ok;
  ferrorDetail.clear();
  depth = rewrites = 0;
  S->Clear();
  TToken end;
  bool ok = false;
  try {
    ok = CompileOperand(end);
  } catch (const FormulaException&) {
    SetError(ER_SYNTAX);
    ok = false;
  }
  if (ok && (end.kind != tkEnd || pos != input.Size())) {
    SetError(ER_SYNTAX);
    ok = false;
  }
  if (!ok) {
    SetError(ER_SYNTAX);
    return false;
  }
  while (S->Num() > 0) temp += S->PopEx();
  if (TestUsedVars) {
    for (bool used : usedvars) {
      if (!used) {
        SetError(ER_VARS);
        return false;
      }
    }
  }
  return !temp.isEmpty();
}
