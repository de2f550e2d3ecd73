#pragma once
// Automatic code-set choice for Code 128: a text becomes a string of symbol characters
// (data characters and function codes) and that string a short text form in which starts,
// switches and function characters are spelled as names ("B", "&D", "&G" ...).
//
// The GS1 marker "&G" travels through as two data characters; the text form names FNC1
// "&G" too, so the consumers of the text form read it as FNC1.

#include <QString>
#include <array>
#include <string>

// Symbol characters: 0..255 are data, the codes below the function and control characters.
using TCode128Symbols = std::u16string;

enum TCode128Special : char16_t {
  c128FNC1 = 256,
  c128FNC2 = 257,
  c128FNC3 = 258,
  c128FNC4 = 259,
  c128Shift = 260,
  c128CodeA = 261,
  c128CodeB = 262,
  c128CodeC = 263,
  c128StartA = 264,
  c128StartB = 265,
  c128StartC = 266
};

enum TCode128Set : int { csNone = -1, csA = 0, csB = 1, csC = 2 };

// The encoder's tables: for each set the character every symbol value 0..105 stands for,
// the names of the values 96..105, and the reverse look-up built from the tables.
struct TCode128State {
  std::array<QString, 10> Names;                    // values 96..105
  std::array<std::array<char16_t, 106>, 3> Tables;  // [set][value] -> character or code
  std::array<std::array<short, 267>, 3> Values;     // [set][character or code] -> value, -1 none
};

void Code128Init(TCode128State& state);
void Code128Done(TCode128State& state);

// The tables as Code128Init fills them, built once and never changed.
const TCode128State& Code128Tables();

// The symbol character string of text, beginning with a start code; empty for an empty text.
// Data characters are 0..255 (128..255 go as FNC4 and the character less 128); the codes
// FNC1, FNC2 and FNC3 (256..258) may stand in the text as function characters. Any other
// character above 255 has no Code 128 form and is left out: ask Code128InvalidChar first.
TCode128Symbols Code128Encode(const TCode128State& state, const QString& text);

// The text form of a symbol string: the start letter, then the data, with every function
// and switch character written as its name in the set in force.
QString Code128ToText(const TCode128State& state, const TCode128Symbols& symbols);

// Index of the first character of text that Code 128 cannot carry, -1 when all can.
qsizetype Code128InvalidChar(const QString& text);

// Init, Encode, ToText and Done in one call.
QString Code128AutoText(const QString& text);
