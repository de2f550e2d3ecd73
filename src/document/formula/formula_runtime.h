#pragma once
// Instruction codes of the compiled program and helpers shared by the run and the
// built-ins.

#include <QString>
#include <cstdint>

namespace FormulaCode {
constexpr quint16 kNumber = 254;  // + 4 units: the Double, low byte first
constexpr quint16 kText = 246;    // + 2 units length (low half first) + the text
constexpr quint16 kVar = 253;     // + 1 unit: variable index
constexpr quint16 kExtVar = 231;  // + length and name as kText
constexpr quint16 kCall = 245;    // + table index, argument count (255: on the stack)
constexpr quint16 kUserCall = 248;
constexpr quint16 kDrop = 241;
constexpr quint16 kJump = 242;  // + 2 units: 32-bit position
constexpr quint16 kJumpIfFalse = 244;
constexpr quint16 kStop = 224;

constexpr quint16 kAdd = 43, kJoin = 64, kSub = 45, kMul = 42, kDivide = 47, kIntDiv = 92, kMod = 37, kPower = 94,
                  kEq = 61, kNe = 252, kLt = 60, kGt = 62, kLe = 249, kGe = 250, kAnd = 38, kOr = 124, kXor = 247,
                  kNot = 33, kNeg = 251, kBAnd = 226, kBOr = 227, kBXor = 228, kBNot = 225, kShr = 229, kShl = 230;
// Barriers on the compiler's operator stack only.
constexpr quint16 kOpenBracket = 40, kComma = 44;
}  // namespace FormulaCode

namespace FormulaRuntime {
// The largest text a formula may build; joins beyond it fail instead of exhausting memory.
constexpr qsizetype kMaxTextLength = 16 * 1024 * 1024;
void CheckTextLength(qsizetype length);

// Fails the evaluation the way the floating-point unit would: a NaN from numbers that
// were not NaN is an invalid operation, an infinity from finite numbers an overflow.
double CheckFloat(double result, double a, double b = 0);

// Truncation toward zero into 64 bits; fails for NaN, infinities and values out of range.
int64_t TruncInt64(double v);
}  // namespace FormulaRuntime
