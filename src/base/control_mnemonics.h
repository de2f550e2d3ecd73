#pragma once
// Control characters inside label texts: the mnemonics users type and label files store
// ("<#CR>", "<#029>") and the tilde escapes the barcode encoders read ("~d029", "~1").
//
// The counter routines and the hexadecimal converters of this core decode them, and the
// barcode subsystem sits above the core, so the decoders live here; the encoders for each
// printer language build on them.

#include <QString>

// The mnemonic name of a control character 0..31 ("NUL", "SOH" ... "US"; 9 is "TAB"),
// "DEL" for 127, an empty text for any other code.
QString ControlCharName(int code);

// Replaces every mnemonic by its character: a named one ("<#GS>", "<#DEL>") or three
// decimal digits ("<#029>"). With toTildeD the character is written "~d" and three digits
// instead, with toUnderscoreHex "_" and two or more upper-case hexadecimal digits.
// A text without "<#" comes back unchanged; "<#29>" (two digits) and an unclosed "<#CR"
// are copied as they stand.
QString DecodeControlMnemonics(const QString& text, bool toTildeD = false, bool toUnderscoreHex = false);

// Mnemonics, then tilde escapes, replaced by characters: "~~" a tilde; "~d" and three
// digits, "~e" and six digits the character of that code (a blank when they are not a
// number); "~1" "~3" "~5" "~6" the Data Matrix function characters (ANSI 232, 234, 236,
// 237); "~2" and three characters those characters then ANSI 233; "~@" .. "~Z" the control
// character of (code - 64). After any other "~" the tilde is dropped.
QString DecodeTildeEscapes(const QString& text);
