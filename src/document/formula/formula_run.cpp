// The run of a compiled program.
#include <cmath>
#include <cstring>

#include "base/delphi_rtl.h"
#include "document/formula/formula_stopped.h"
#include "document/formula/art_formula.h"
#include "document/formula/formula_builtins.h"
#include "document/formula/formula_runtime.h"

namespace FormulaRuntime {

void CheckTextLength(qsizetype length) {
  if (length > kMaxTextLength) throw FormulaException(QStringLiteral("Text too long"));
}

double CheckFloat(double result, double a, double b) {
  if (std::isnan(result) && !std::isnan(a) && !std::isnan(b))
    throw FormulaException(QStringLiteral("Invalid floating point operation"));
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
    throw FormulaException(QStringLiteral("Floating point overflow"));
  return result;
}

int64_t TruncInt64(double v) {
  try {
    return Delphi::Trunc(v);
  } catch (const EMyException&) {
    throw FormulaException(QStringLiteral("Invalid floating point operation"));
  }
}

}  // namespace FormulaRuntime

using FormulaRuntime::CheckFloat;
using FormulaRuntime::TruncInt64;

namespace {

bool IsTrue(double v) { return v != 0 || std::isnan(v); }

int CompareTexts(const QString& a, const QString& b) {
  // By 16-bit code units.
  const int c = QString::compare(a, b, Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

void TArtFormula::Binary(quint16 op) {
  TCalcItem& left = C->Item(1);
  TCalcItem& right = C->Item(0);
  TCalcItem result;
  switch (op) {
    case FormulaCode::kAdd: {
      double a = 0, b = 0;
      if (TryToNumber(left, a) && TryToNumber(right, b)) {
        result = TCalcItem::Number(CheckFloat(a + b, a, b));
      } else {
        const QString l = ToText(left), r = ToText(right);
        FormulaRuntime::CheckTextLength(l.size() + r.size());
        result = TCalcItem::Text(l + r);
      }
      break;
    }
    case FormulaCode::kJoin: {
      const QString l = ToText(left), r = ToText(right);
      FormulaRuntime::CheckTextLength(l.size() + r.size());
      result = TCalcItem::Text(l + r);
      break;
    }
    case FormulaCode::kSub: {
      const double a = ToNumber(left), b = ToNumber(right);
      result = TCalcItem::Number(CheckFloat(a - b, a, b));
      break;
    }
    case FormulaCode::kMul: {
      const double a = ToNumber(left), b = ToNumber(right);
      result = TCalcItem::Number(CheckFloat(a * b, a, b));
      break;
    }
    case FormulaCode::kDivide: {
      const double a = ToNumber(left), b = ToNumber(right);
      if (b == 0) {
        if (a == 0 || std::isnan(a)) throw FormulaException(QStringLiteral("Invalid floating point operation"));
        throw FormulaException(QStringLiteral("Floating point division by zero"));
      }
      result = TCalcItem::Number(CheckFloat(a / b, a, b));
      break;
    }
    case FormulaCode::kIntDiv:
    case FormulaCode::kMod: {
      const int64_t a = TruncInt64(ToNumber(left)), b = TruncInt64(ToNumber(right));
      if (b == 0) throw FormulaException(QStringLiteral("Division by zero"));
      // INT64_MIN div -1 overflows the quotient; the remainder is 0 all the same.
      if (b == -1) {
        result = TCalcItem::Number(op == FormulaCode::kMod ? 0.0 : (a == INT64_MIN ? double(a) : double(-a)));
      } else {
        result = TCalcItem::Number(double(op == FormulaCode::kMod ? Delphi::Mod(a, b) : Delphi::Div(a, b)));
      }
      break;
    }
    case FormulaCode::kPower: {
      const double a = ToNumber(left), b = ToNumber(right);
      if (a == 0 && b < 0) throw FormulaException(QStringLiteral("Floating point division by zero"));
      result = TCalcItem::Number(CheckFloat(std::pow(a, b), a, b));
      break;
    }
    case FormulaCode::kEq:
    case FormulaCode::kNe:
    case FormulaCode::kLt:
    case FormulaCode::kGt:
    case FormulaCode::kLe:
    case FormulaCode::kGe: {
      double a = 0, b = 0;
      int cmp = 0;
      bool unordered = false;
      if (TryToNumber(left, a) && TryToNumber(right, b)) {
        unordered = std::isnan(a) || std::isnan(b);
        cmp = a < b ? -1 : (a > b ? 1 : 0);
      } else if (CaseSensitiveString) {
        cmp = CompareTexts(ToText(left), ToText(right));
      } else {
        cmp = CompareTexts(ToText(left).toUpper(), ToText(right).toUpper());
      }
      bool r = false;
      switch (op) {
        case FormulaCode::kEq:
          r = !unordered && cmp == 0;
          break;
        case FormulaCode::kNe:
          r = unordered || cmp != 0;
          break;
        case FormulaCode::kLt:
          r = !unordered && cmp < 0;
          break;
        case FormulaCode::kGt:
          r = !unordered && cmp > 0;
          break;
        case FormulaCode::kLe:
          r = !unordered && cmp <= 0;
          break;
        default:
          r = !unordered && cmp >= 0;
          break;
      }
      result = TCalcItem::Number(r ? 1 : 0);
      break;
    }
    case FormulaCode::kAnd: {
      const bool a = IsTrue(ToNumber(left));
      result = TCalcItem::Number(a && IsTrue(ToNumber(right)) ? 1 : 0);
      break;
    }
    case FormulaCode::kOr: {
      const bool a = IsTrue(ToNumber(left));
      result = TCalcItem::Number(a || IsTrue(ToNumber(right)) ? 1 : 0);
      break;
    }
    case FormulaCode::kXor: {
      const bool a = IsTrue(ToNumber(left)), b = IsTrue(ToNumber(right));
      result = TCalcItem::Number(a != b ? 1 : 0);
      break;
    }
    case FormulaCode::kBAnd:
    case FormulaCode::kBOr:
    case FormulaCode::kBXor: {
      const int64_t a = TruncInt64(ToNumber(left)), b = TruncInt64(ToNumber(right));
      const int64_t r = op == FormulaCode::kBAnd ? (a & b) : op == FormulaCode::kBOr ? (a | b) : (a ^ b);
      result = TCalcItem::Number(double(r));
      break;
    }
    case FormulaCode::kShr:
    case FormulaCode::kShl: {
      const uint64_t a = uint64_t(TruncInt64(ToNumber(left)));
      const unsigned count = unsigned(uint64_t(TruncInt64(ToNumber(right))) & 63u);
      const uint64_t r = op == FormulaCode::kShr ? (a >> count) : (a << count);
      result = TCalcItem::Number(double(int64_t(r)));
      break;
    }
    default:
      throw FormulaException(QStringLiteral("Wrong bytecode!"));
  }
  C->Pop(2);
  C->Push(result);
}

void TArtFormula::DoFunction(int index, int count, bool user) {
  const auto& table = user ? userfunc : FormulaBuiltins();
  if (index < 0 || size_t(index) >= table.size()) throw FormulaException(QStringLiteral("Wrong bytecode!"));
  const FTableItem& entry = table[size_t(index)];
  int consumed = count;
  if (count == 255) {
    const double n = C->TopN();
    if (!(n >= 0 && n < C->Num())) throw FormulaException(QStringLiteral("Wrong bytecode!"));
    consumed = int(n) + 1;
  } else if (count == 0) {
    C->PushN(0);
    consumed = 1;
  }
  if (consumed > C->Num()) throw FormulaException(QStringLiteral("Wrong bytecode!"));
  ffuncname = entry.name;
  fparamcount = entry.paramcount;
  TCalcItem result;
  entry.fun(*C, result);
  C->Pop(consumed);
  C->Push(result);
}

void TArtFormula::RunProgram(TCalcArray* vals) {
  C->Clear();
  varnames = varnames.mid(0, numofvar);
  values.resize(numofvar);
  if (vals)
    for (int i = 0; i < numofvar && i < vals->size(); ++i) values[i] = (*vals)[i];
  ferror = ER_Ok;
  FBlocked.clear();
  const QString program = fcompiled;
  const char16_t* code = reinterpret_cast<const char16_t*>(program.utf16());
  const qsizetype n = program.size();
  qsizetype pc = 0;
  qint64 steps = 0;
  auto need = [&](qsizetype units) {
    if (pc + units > n) throw FormulaException(QStringLiteral("Wrong bytecode!"));
  };
  auto read32 = [&]() {
    need(2);
    const uint32_t v = uint32_t(code[pc]) | (uint32_t(code[pc + 1]) << 16);
    pc += 2;
    return v;
  };
  while (pc < n) {
    if (++steps > InstructionBudget)
      throw FormulaStopped(QStringLiteral("The formula was stopped after %1 steps: it does not end (endless loop?)")
                               .arg(InstructionBudget));
    const quint16 op = code[pc++];
    switch (op) {
      case FormulaCode::kNumber: {
        need(4);
        uint64_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint64_t(code[pc + i]) << (16 * i);
        pc += 4;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        C->PushN(v);
        break;
      }
      case FormulaCode::kText:
      case FormulaCode::kExtVar: {
        const uint32_t len = read32();
        need(qsizetype(len));
        TCalcItem item;
        item.str = QString(reinterpret_cast<const QChar*>(code + pc), qsizetype(len));
        item.typ = op == FormulaCode::kText ? fdtString : fdtGetVar;
        pc += len;
        C->Push(item);
        break;
      }
      case FormulaCode::kVar: {
        need(1);
        const int index = code[pc++] & 0xFF;
        if (index >= values.size()) throw FormulaException(QStringLiteral("Wrong bytecode!"));
        C->Push(values[index]);
        break;
      }
      case FormulaCode::kCall:
      case FormulaCode::kUserCall: {
        need(2);
        const int index = code[pc] & 0xFF, count = code[pc + 1] & 0xFF;
        pc += 2;
        DoFunction(index, count, op == FormulaCode::kUserCall);
        break;
      }
      case FormulaCode::kDrop:
        C->Pop(1);
        break;
      case FormulaCode::kJump:
        pc = qsizetype(read32());
        break;
      case FormulaCode::kJumpIfFalse: {
        const uint32_t target = read32();
        const double v = C->PopN();
        if (!IsTrue(v)) pc = qsizetype(target);
        break;
      }
      case FormulaCode::kStop:
        pc = n;
        break;
      case FormulaCode::kNot: {
        const double v = C->TopN();
        C->Pop(1);
        C->PushN(IsTrue(v) ? 0 : 1);
        break;
      }
      case FormulaCode::kNeg: {
        const double v = C->TopN();
        C->Pop(1);
        C->PushN(-v);
        break;
      }
      case FormulaCode::kBNot: {
        const int64_t v = TruncInt64(C->TopN());
        C->Pop(1);
        C->PushN(double(~v));
        break;
      }
      default:
        Binary(op);
        break;
    }
  }
  if (vals) {
    if (vals->size() < numofvar) vals->resize(numofvar);
    for (int i = 0; i < numofvar; ++i) (*vals)[i] = values[i];
  }
}
