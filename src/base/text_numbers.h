#pragma once
// Numbers inside label texts: counters in decimal, hexadecimal or base 36 that keep their
// width, and the small conversions around them.

#include <QChar>
#include <QString>
#include <cstdint>

#include "base/char_classes.h"
#include "base/shared_types.h"

// "0"-"9" 0-9, "A"-"Z" and "a"-"z" 10-35, anything else 0.
int DigitValueOfChar(QChar c);
// 0-9 "0"-"9", 10 and up "A" onwards (upper case).
QChar DigitCharOfValue(int value);

// The first count symbols of 0-9, A-Z with the letters of excluded left out (each left-out
// letter still uses up a place: 36 and "IO" give the 34 counter symbols).
QString BuildCounterAlphabetSet(int count, const QString& excluded);

// Adds value to the number held in the last digits of text and keeps its width. The text's
// control mnemonics and tilde escapes are decoded first and the result is built on the
// decoded text. Digits are collected from the end, passing over any other character, up to
// 9 decimal, 15 hexadecimal (hex) or 12 base-36 (base36; hex wins when both are set)
// digits; the sum is taken modulo the base to the number of digits and written back in
// upper case at the same places. A text without digits comes back decoded, unchanged.
QString IncrementTextNumber(const QString& text, int64_t value, bool hex = false, bool base36 = false);

// Exactly count base-36 digits of value, most significant first (upper case); higher
// digits are dropped.
QString Int64ToBase36Text(int count, int64_t value);

// base to the power exponent by repeated multiplication; exponent 0 or below gives 1.
// PowerInt64 wraps around on overflow like the 64-bit arithmetic it stands for.
int64_t PowerInt64(int64_t exponent, int64_t base);
long double PowerExt(int64_t exponent, int64_t base);

// Only the characters of text that are digits of base 10, 16 or 36; any other base gives "".
QString KeepDigitsOfBase(const QString& text, int base);

// The number formed by the decimal digits of b minus that of a (other characters ignored).
// Throws EMyException when either has no digits or its digits exceed the 32-bit range.
int DigitsValueDifference(const QString& a, const QString& b);

// Blanks removed, "," and "." both read as the decimal separator; 0 when empty or not a number.
double StrToFloatAnySep(const QString& text);

// The zeros at the start of text become ch (a blank when ch is the null character); the
// last character is never replaced.
QString ReplaceLeadingZeros(const QString& text, QChar ch);

// Dotted version texts compared part by part from the left, a missing part counting as 0:
// 1 when a is greater, -1 when smaller, 0 when equal.
int CompareVersionTexts(const QString& a, const QString& b);

// 1-based place of a colour among the 16 standard colours (black 1 ... white 16), else 0.
int ColorToIndex16(TColor color);
