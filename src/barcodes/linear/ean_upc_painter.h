#pragma once
// EAN-13, EAN-8, UPC-A, UPC-E and the two- and five-digit add-ons.
//
// The main symbols take their digits with or without the check digit: without it, it is
// appended; with it, it must be right. Anything else (other lengths, non-digits, a wrong
// check digit, a UPC-E number system other than 0 or 1) throws EMyException, so no symbol
// is painted from data it does not carry. Guard bars (and the outer UPC-A digits) are
// bmGuard and reach into the text band; the digits' bars stop above it.

#include <QImage>
#include <QString>

#include "barcodes/linear/bar_pattern.h"

// The 7 modules of a digit, leftmost in bit 6, in the left odd (L), left even (G) or right
// (R) set.
enum TEANDigitSet { edsOdd, edsEven, edsRight };
uint8_t EANDigitModules(int digit, TEANDigitSet set);
// The parity of EAN-13 digits 2..7 by the leading digit, and of the six UPC-E digits by the
// check digit in number system 0 (number system 1 is the inverse): bit 5 for the first of
// them, a set bit even parity.
uint8_t EAN13LeftParity(int leadingDigit);
uint8_t UPCEParity(int checkDigit);

// The six UPC-E digits of a UPC-A number (11 or 12 digits; the check digit is not read) by
// zero suppression; empty when the number has no UPC-E form.
QString UPCAToUPCE(const QString& upca);

// The UPC-A digits (11, without check digit) that a UPC-E number (number system, six
// digits, optional check digit) stands for; empty when it is not one.
QString UPCEToUPCA(const QString& upce);

// The complete digit string each symbol carries, check digit included (EAN-13 13, EAN-8 8,
// UPC-A 12, UPC-E 8); the digit counts before the check digit are 12, 7, 11 and 7.
QString EAN13Digits(const QString& text);
QString EAN8Digits(const QString& text);
QString UPCADigits(const QString& text);
QString UPCEDigits(const QString& text);

TBarPattern EAN13Pattern(const QString& text);  // 95 modules; an empty text draws 13 zeros
TBarPattern EAN8Pattern(const QString& text);   // 67 modules
TBarPattern UPCAPattern(const QString& text);   // 95 modules
TBarPattern UPCEPattern(const QString& text);   // 51 modules
// Two digits (parity by value modulo 4, 20 modules) or five (parity by the weighted check
// value, 47 modules), after the add-on start guard, digits apart by the delimiter "01".
TBarPattern EANAddOnPattern(const QString& text);

// Paint at moduleWidth dots per module over the bitmap's height; textBand rows at the
// bottom stay light under the digits.
void PaintEAN13Bitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth = 1);
void PaintEAN8Bitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth = 1);
void PaintUPCABitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth = 1);
void PaintUPCEBitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth = 1);
void PaintEANAddOnBitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth = 1);
