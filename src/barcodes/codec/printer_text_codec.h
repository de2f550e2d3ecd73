#pragma once
// Control characters and escapes in label texts, converted for each consumer: mnemonics
// ("<#CR>", "<#029>") to and from characters, "~d" escapes, ZPL II field-hexadecimal escapes
// ("_1D" after "^FH_"), TSC escapes and UTF-8 bytes. The plain decoders are
// DecodeControlMnemonics and DecodeTildeEscapes (app/control_mnemonics.h).

#include <QByteArray>
#include <QString>

#include "base/control_mnemonics.h"

// The text through the system code page and back, then control characters as named
// mnemonics, DEL as "<#DEL>", and with with128 the codes 128..255 as "<#" code ">".
QString EncodeControlMnemonics(const QString& text, bool with128);

// DecodeControlMnemonics(text, true, false): mnemonics as "~d" and three digits.
QString DecodeMnemonicsToTildeD(const QString& text);

// Every mnemonic "<#" ... ">" (any number of digits, or a control name) as the character of
// that code; an unclosed one runs to the end; text that is not a number gives a blank.
QString NumericMnemonicsToChars(const QString& text);
// The same, written "~d" and the code with at least three digits.
QString NumericMnemonicsToTildeD2(const QString& text);

// Data for TSC printers: control characters as "~d" escapes; "~" and "@".."Z" kept.
QString EncodeTSCTildeData(const QString& text);

// Data for ZPL II two-dimensional fields with "_" escapes; "^FH_" is put in front of
// fieldCommand when an escape needs it (once).
QString EncodeZPLFieldHexData(const QString& text, QString& fieldCommand);

// The UTF-8 form of the text, every byte from 128 on written "~d" and three digits.
QString EncodeUtf8TildeD(const QString& text);

enum TPrinterEscapeMode : int { pemRawBytes = 1, pemFieldHex = 2 };

// The text's characters as UTF-8, mnemonics and "~d"/"~e" escapes as bytes (pemRawBytes) or
// as "_" hexadecimal escapes (pemFieldHex, which puts "^FH_" once in front of fieldCommand).
QByteArray DecodeTildeForPrinter(const QString& text, QString& fieldCommand, int mode);
