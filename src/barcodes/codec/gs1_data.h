#pragma once
// GS1 data strings built from a barcode's application-identifier table: the raw data with
// the FNC1 marker "&G", the bracketed human-readable text, the stored text of the table, and
// the fixed-length forms of values (zero-filled, with check digits).
//
// FNC1 follows every element whose identifier GS1 does not give a predefined length
// (AIVariableLength), except the last element.

#include <QString>

#include "barcodes/codec/iz_record.h"

// What BuildEAN128Data writes.
enum TEAN128DataMode : int {
  edmStored = 0,        // the stored text of the whole table
  edmRaw = 1,           // identifiers and values, "&G" after variable-length values
  edmBracketed = 2,     // "(01)0950...(10)ABC", no FNC1
  edmBracketedFNC1 = 3  // bracketed, "&G" after variable-length values
};

// DataBarType 5 or 6: the whole element string; 0..4 (the DataBar kinds that hold a GTIN
// only): identifier 01 alone. Works on a copy: the table is not changed.
QString BuildEAN128Data(PATIZ table, int mode, int dataBarType = 5);

// Fixed-length identifiers of used entries brought to their length with check digits (00,
// 8018, 8026: 18; 01, 02: 14; 402: 17; 410..416: 13), 20 zero-filled to 2 characters, and the
// measure values to their decimals digit and six digits.
void PadAIValues(ATIZ& table);

// Text brought to len characters with its modulo-10 check digit last: a shorter text is
// zero-filled to len - 1 and gets the digit; a text of exactly len characters has its last
// character replaced; a longer one comes back unchanged. A text with a non-digit gets no
// check digit: it is only zero-filled (shorter) or returned unchanged (exactly len).
QString AppendCheckDigit(const QString& text, int len);

// A decimal number ("12,5" or "12.5") as its count of decimals and six digits ("1000125").
QString FormatGS1DecimalValue(const QString& text);

// The identifiers whose value is a date YYMMDD: 11, 12, 13, 15 and 17.
bool IsGS1DateIdentifier(int iz);
// A date as those identifiers hold it: six digits, a month from 01 to 12 and a day of that
// month, or 00 where only the year and month are known (GS1 allows it for all five). The
// year's two digits name a year of this century (a leap year every fourth).
bool IsGS1Date(const QString& value);

// Ordinal of an identifier named with a two-character prefix ("IZ01", "iz310"), -1 when absent.
int IndexOfAI(const QString& name);

// The largest Index of the table's entries (0 when all are 0).
int MaxAIOrder(PATIZ table);

// Modulo-10 check digit, weights 3, 1, 3 ... from the right. Throws EMyException for a
// character that is not a digit.
QString CalcMod10CheckDigit(const QString& text);

// Width in modules of the GS1-128 symbol of a table.
int EAN128ModuleCount(PATIZ table);
