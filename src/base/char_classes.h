#pragma once
// ASCII character classes, defined once for the whole program: no other script's digits or
// letters count. Each takes a QChar or a character code (a byte, a UTF-16 code unit or an
// int); a negative code or one beyond ASCII belongs to no class.

#include <QChar>
#include <QStringView>

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool IsDigit(QChar c) { return IsDigit(int(c.unicode())); }

constexpr bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
constexpr bool IsHexDigit(QChar c) { return IsHexDigit(int(c.unicode())); }

constexpr bool IsAsciiAlnum(int c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiAlnum(QChar c) { return IsAsciiAlnum(int(c.unicode())); }

// True when every code unit of the text is ASCII (below 128).
inline bool IsAsciiText(QStringView text) {
  for (const QChar c : text)
    if (c.unicode() >= 128) return false;
  return true;
}
