#pragma once
// The text conversions the symbol drivers apply before an encoder sees a label text:
// numeric control mnemonics ("<#029>") and UTF-8 bytes as characters or "~d" escapes.
// Kept apart from the printer drivers' codec so the bitmap path has no dependency upward.

#include <QString>

namespace DriverText {

// Every "<#...>" (up to the next ">" or the end) as the character of that decimal number;
// a content that is no number gives a blank.
QString NumericMnemonicsToChars(const QString& text);
// The same, each written as "~d" and the number in at least three digits.
QString NumericMnemonicsToTildeD2(const QString& text);
// The text as UTF-8, each byte from 128 on written as "~d" and its three digits.
QString EncodeUtf8TildeD(const QString& text);

}  // namespace DriverText
