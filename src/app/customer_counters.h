#pragma once
// Numberings that customers asked for: box numbers, the "QV" counter and the short code
// with two check letters.

#include <QString>

// The next box number: six digits up to 999999, then a letter and five digits from
// "A00000" to "Z99999", then "000000" again. Throws EMyException for a text that is empty,
// starts with neither a digit nor a letter, or whose number part is not a number.
QString IncrementBoxNumber(const QString& text);

// Validates a QV counter value (a digit, a month 01-12, two capital letters, five digits
// not all zero). The first failing test is shown in a message box captioned "Numerator QV"
// and gives false; an empty text is valid only with allowEmpty.
bool CheckQVCounterText(const QString& text, bool allowEmpty);

// A stored customer counter as it is typed again: its first and last five characters (the
// check letters in between are made anew on storing); a text of ten or fewer as it is.
QString QVTypedValue(const QString& stored);

// The first 3 characters, two check letters, the last 5 characters. The letters come from
// the number formed by those 8 digits and the 4th and 5th characters of text. Throws
// EMyException when text is shorter than 8 characters or those 8 are not digits.
QString GetShortCodeNumber(const QString& text);
