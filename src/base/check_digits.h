#pragma once
// Check digits that barcode values carry, the human-readable line of ITF-14, and texts to
// and from hexadecimal for RFID and 2D data. Digits are the characters "0"-"9".

#include <QByteArray>
#include <QString>

// Lock state of one RFID memory area, stored by ordinal in label files.
enum TRFIDLockState : int { lsDontChange, lsUnlocked, lsLocked, lsPermLocked, lsPermUnlocked };

// GS1 modulo 10, weights 3, 1, 3 ... from the rightmost digit. Any non-digit gives "".
QString CalcEANCheckDigit(const QString& text);
// Check digit of the five-digit price field (characters 8 to 12) of a 12-character text, or
// of 5 characters taken as that field. Shorter texts and non-digits there give "".
QString CalcPriceCheckDigit(const QString& text);
// Exactly 5 digits, weights 2, 1, 2, 1, 2 with digit sums (Luhn): "-" and the check digit;
// anything else gives "".
QString CalcLuhnCheckDigit5(const QString& text);
// Weights 4, 3, 2, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 on the first 15 digits, modulo 11.
// Fewer than 15 digits at the start gives "".
QString CalcQuenvaleCheckDigit(const QString& text);
// Weights 7, 6, 5, 4, 3, 2 repeating from the rightmost digit, modulo 11 (10 gives 0).
// Any non-digit gives "".
QString CalcMorskCheckDigit(const QString& text);
// The text's last character (the check place) replaced by the modulo-43 Code 39 check
// character; a text starting with "*" loses all its "*" and gets them back around it.
QString SetCode39CheckChar(const QString& text);
// Code 128 check value of symbol values held as character codes: first + sum of
// (i - 1) * value_i from the second on, modulo 103; 0 for an empty text.
int Code128CheckValue(const QString& values);

// The ITF-14 human-readable line: groups 1, 2-3, 4-8, 9-13, 14 and every character one
// blank apart, so the groups stand three blanks apart.
QString FormatITF14Text(const QString& text);

// True when text holds a Hebrew (U+0591-U+05F4) or Arabic (U+0600-U+06FF) character.
bool HasRightToLeftChars(const QString& text);

// Two upper-case hexadecimal digits per byte.
QString AnsiToHex(const QByteArray& ansiText);
// Control mnemonics decoded, converted to the system code page, then as hexadecimal.
QString MnemonicsToHex(const QString& text);
// Every two hexadecimal digits one byte; a last odd digit is ignored. Throws EMyException
// for a character that is not a hexadecimal digit.
QByteArray HexTextToAnsi(const QString& hexText);
// The bytes of a hexadecimal text (a leading "0" added to an odd length) with every
// control character 0-31 written as its mnemonic ("<#CR>"). Throws like HexTextToAnsi.
QByteArray HexToMnemonicText(const QString& hexText);

// "", "U", "L", "P" or "O".
QString RFIDLockStateCode(TRFIDLockState state);
