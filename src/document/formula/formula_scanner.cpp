#include "document/formula/formula_scanner.h"

#include <QLocale>
#include <cmath>

#include "base/char_classes.h"
#include "document/formula/formula_builtins.h"
#include "document/formula/formula_runtime.h"

namespace {
// Keyword rewrites per compilation; only a cycle of user constants could reach it.
constexpr int kMaxRewrites = 100000;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

TFormulaToken Make(TFormulaTokenKind kind, int code = 0) {
  TFormulaToken t;
  t.kind = kind;
  t.code = code;
  return t;
}
}  // namespace

TFormulaScanner::TFormulaScanner(const QString& text, const TFormulaDefinitions& definitions,
                                 TFormulaErrorState& errorState)
    : defs(definitions), error(errorState), usedvars(size_t(definitions.CallerVariables.size()), false) {
  source.Assign(text + QChar(0));
}

void TFormulaScanner::Advance() {
  if (Cur() == u'\n') {
    spos = 1;
    ++lines;
    soffset = 0;
  } else {
    ++spos;
  }
  ++pos;
}

TFormulaToken TFormulaScanner::Error(TFormulaError e, const QString& detail) {
  error.Set(e, detail);
  return Make(tkError);
}

TFormulaToken TFormulaScanner::Peek() {
  const int p = pos, sp = spos, l = lines;
  TFormulaToken t = Scan(TMode::Peek);
  pos = p;
  spos = sp;
  lines = l;
  return t;
}

TFormulaToken TFormulaScanner::Scan(TMode mode) {
  for (;;) {
    SkipBlanksAndComments();
    const QChar c = Cur();
    if (c.isNull()) return Make(tkEnd);
    if (c == u'\'' || c == u'"' || c == u'#') return ScanText();
    if (defs.VarNameLiterals.contains(c)) {
      TFormulaToken t;
      if (ScanIdentifier(mode, t)) return t;
      continue;  // a keyword or constant was rewritten: scan its value
    }
    if (c == u'$' && IsDigit(At(pos + 1))) return ScanHexNumber();
    if (IsDigit(c) || (defs.NoLeadingZero && c == u'.' && IsDigit(At(pos + 1)))) return ScanNumber();
    return ScanOperator(mode);
  }
}

// Blanks, "{...}" comments (with the blanks and "}" after them) and "//" line comments.
void TFormulaScanner::SkipBlanksAndComments() {
  for (;;) {
    while (IsBlank(Cur())) Advance();
    if (Cur() == u'{') {
      while (!AtTextEnd() && Cur() != u'}') Advance();
      while (Cur() == u'}' || IsBlank(Cur())) Advance();
    }
    if (Cur() == u'/' && At(pos + 1) == u'/') {
      while (!AtTextEnd() && Cur() != u'\n') Advance();
      continue;
    }
    return;
  }
}

// Reads an identifier into t; false when it was a keyword or constant that was rewritten.
bool TFormulaScanner::ScanIdentifier(TMode mode, TFormulaToken& t) {
  const int start = pos;
  QString ident;
  while (defs.VarNameLiterals.contains(Cur()) || IsDigit(Cur())) {
    QChar ch = Cur();
    if (!defs.CaseSensitive && ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - 32);
    ident += ch;
    Advance();
  }
  const QString upper = ident.toUpper();
  if (KeywordToken(upper, t)) return true;
  if (defs.ConstantIndex.contains(upper)) return Rewrite(start, upper, t);
  t = NameToken(mode, ident, upper);
  return true;
}

bool TFormulaScanner::KeywordToken(const QString& upper, TFormulaToken& t) const {
  static const QHash<QString, int> controls = {{QStringLiteral("CONDITION"), ctCondition},
                                               {QStringLiteral("LOOP"), ctLoop},
                                               {QStringLiteral("TILL"), ctTill},
                                               {QStringLiteral("SERIES"), ctSeries},
                                               {QStringLiteral("RETURN"), ctReturn}};
  if (upper == u"XOR") {
    t = Make(tkOp, FormulaCode::kXor);
  } else if (upper == u"BXOR") {
    t = Make(tkOp, FormulaCode::kBXor);
  } else if (upper == u"PI") {
    t = Make(tkNumber);
    t.num = 3.141592653589793;
  } else if (const auto it = controls.find(upper); it != controls.end()) {
    t = Make(tkControl, it.value());
  } else {
    return false;
  }
  return true;
}

// Replaces the identifier that starts at start by the constant's value. Positions keep
// counting the user's characters. False when the value is to be scanned; true with an
// error token when rewriting must stop.
bool TFormulaScanner::Rewrite(int start, const QString& upper, TFormulaToken& t) {
  if (++rewrites > kMaxRewrites || source.Size() > FormulaRuntime::kMaxTextLength) {
    t = Error(ER_SYNTAX);
    return true;
  }
  const QString& value = defs.Constants[size_t(defs.ConstantIndex.value(upper))].value;
  const int len = pos - start;
  source.Replace(start - 1, len, value);
  pos = start;
  spos -= len;
  offset += len - int(value.size());
  soffset += len - int(value.size());
  return false;
}

// An identifier that is no keyword: a built-in, a user function, a caller variable, or what
// the options make of an unknown name.
TFormulaToken TFormulaScanner::NameToken(TMode mode, const QString& ident, const QString& upper) {
  if (const int builtin = FindFormulaBuiltin(upper); builtin >= 0) return Make(tkFunc, builtin);
  for (size_t i = 0; i < defs.UserFunctions.size(); ++i)
    if (defs.UserFunctions[i].name == upper) return Make(tkUserFunc, int(i));
  const QStringList& vars = defs.CallerVariables;
  for (int i = 0; i < vars.size(); ++i) {
    if (defs.CaseSensitive ? vars[i] == ident : vars[i].toUpper() == upper) {
      usedvars[size_t(i)] = true;
      TFormulaToken t = Make(tkCallerVar, i);
      t.text = ident;
      return t;
    }
  }
  if (defs.ExternGetVar && mode != TMode::AfterDollar) {
    TFormulaToken t = Make(tkExtVar);
    t.text = ident;
    return t;
  }
  if (defs.UnQuotedString || mode == TMode::AfterDollar) {
    TFormulaToken t = Make(tkText);
    t.text = ident;
    return t;
  }
  return Error(ER_UNKNOWN, ident);
}

// Quoted parts ('...' or "...", the quote doubled inside) and "#" character codes written
// next to each other make one text.
TFormulaToken TFormulaScanner::ScanText() {
  QString text;
  for (;;) {
    const QChar c = Cur();
    if (c == u'\'' || c == u'"') {
      Advance();
      for (;;) {
        const QChar d = Cur();
        if (d.isNull() && pos >= source.Size()) return Error(ER_SYNTAX);
        if (d == c) {
          Advance();
          if (Cur() != c) break;
        }
        text += d;
        Advance();
      }
    } else if (c == u'#') {
      Advance();
      if (!IsDigit(Cur())) return Error(ER_SYNTAX);
      qint64 code = 0;
      while (IsDigit(Cur())) {
        code = code * 10 + (Cur().unicode() - u'0');
        if (code > 0xFFFF) return Error(ER_SYNTAX);
        Advance();
      }
      text += QChar(char16_t(code));
    } else {
      break;
    }
  }
  FormulaRuntime::CheckTextLength(text.size());
  TFormulaToken t = Make(tkText);
  t.text = text;
  return t;
}

// "$" and hexadecimal digits: a 32-bit integer.
TFormulaToken TFormulaScanner::ScanHexNumber() {
  Advance();
  quint64 v = 0;
  while (IsHexDigit(Cur())) {
    v = v * 16 + quint64(QString(Cur()).toUInt(nullptr, 16));
    if (v > 0xFFFFFFFFull) return Error(ER_SYNTAX);
    Advance();
  }
  TFormulaToken t = Make(tkNumber);
  t.num = double(int32_t(uint32_t(v)));
  return t;
}

TFormulaToken TFormulaScanner::ScanNumber() {
  const int start = pos;
  while (IsDigit(Cur())) Advance();
  if (Cur() == u'.' && (pos > start || defs.NoLeadingZero)) {
    Advance();
    while (IsDigit(Cur())) Advance();
  }
  if (Cur() == u'E' || Cur() == u'e') {
    Advance();
    if (Cur() == u'+' || Cur() == u'-') Advance();
    if (!IsDigit(Cur())) return Error(ER_SYNTAX);
    while (IsDigit(Cur())) Advance();
  }
  bool ok = false;
  // Literals always use ".", whatever the user's notation.
  const double v = QLocale::c().toDouble(source.Mid(start - 1, pos - start), &ok);
  if (!ok || !std::isfinite(v)) return Error(ER_SYNTAX);
  TFormulaToken t = Make(tkNumber);
  t.num = v;
  return t;
}

TFormulaToken TFormulaScanner::ScanOperator(TMode mode) {
  const QChar c = Cur();
  const QChar next = At(pos + 1);
  auto op = [&](quint16 code, int width) {
    for (int i = 0; i < width; ++i) Advance();
    return Make(tkOp, code);
  };
  switch (c.unicode()) {
    case u':':
      Advance();
      if (next != u'=') return Error(ER_SYNTAX);
      Advance();
      return Make(tkAssign);
    case u'>':
      if (next == u'=') return op(FormulaCode::kGe, 2);
      if (next == u'>') return op(FormulaCode::kShr, 2);
      return op(FormulaCode::kGt, 1);
    case u'<':
      if (next == u'=') return op(FormulaCode::kLe, 2);
      if (next == u'<') return op(FormulaCode::kShl, 2);
      if (next == u'>') return op(FormulaCode::kNe, 2);
      return op(FormulaCode::kLt, 1);
    case u'$':
    case u'(':
    case u')':
    case u'.':
    case u'[':
    case u']':
      Advance();
      return Make(tkPunct, c.toLatin1());
    case u',':
    case u';':
      return ScanComma(mode);
    case u'+':
    case u'-':
    case u'|':
    case u'&':
    case u'!':
      return ScanDoubled(mode);
    case u'%':
      return op(FormulaCode::kMod, 1);
    case u'*':
      return op(FormulaCode::kMul, 1);
    case u'/':
      return op(FormulaCode::kDivide, 1);
    case u'=':
      return op(FormulaCode::kEq, 1);
    case u'@':
      return op(FormulaCode::kJoin, 1);
    case u'\\':
      return op(FormulaCode::kIntDiv, 1);
    case u'^':
      return op(FormulaCode::kPower, 1);
    default:
      return Error(ER_ILLEGAL, QString(c));
  }
}

// "," and ";" are one separator; one before ")" is dropped.
TFormulaToken TFormulaScanner::ScanComma(TMode mode) {
  Advance();
  // The ")" is consumed by a peek-mode scan, which looks no further: nothing recurses.
  if (mode != TMode::Peek && Peek().IsPunct(')')) return Scan(TMode::Peek);
  return Make(tkPunct, ',');
}

// "+", "-", "|", "&", "!": a run of the same character (blanks and comments may stand
// between) is one doubled operator: "++" increment, "--" decrement, "||" BOR, "&&" BAND,
// "!!" BNOT. The run is read in a loop, so its length never becomes call depth.
TFormulaToken TFormulaScanner::ScanDoubled(TMode mode) {
  const QChar c = Cur();
  Advance();
  const quint16 single = c == u'+'   ? FormulaCode::kAdd
                         : c == u'-' ? FormulaCode::kSub
                         : c == u'|' ? FormulaCode::kOr
                         : c == u'&' ? FormulaCode::kAnd
                                     : FormulaCode::kNot;
  bool doubled = false;
  if (mode != TMode::Peek) {
    while (Peek().IsOp(single)) {
      Scan(TMode::Peek);
      doubled = true;
    }
  }
  if (!doubled) return Make(tkOp, single);
  if (c == u'+') return Make(tkInc);
  if (c == u'-') return Make(tkDec);
  return Make(tkOp, c == u'|' ? FormulaCode::kBOr : c == u'&' ? FormulaCode::kBAnd : FormulaCode::kBNot);
}
