#pragma once
// Code 128 symbol values (0..106) from the encoder's symbol strings or from marked texts,
// and their bar patterns. A painter turns the values into bars; nothing here draws.

#include <QString>
#include <vector>

#include "barcodes/code128/code128_encoder.h"

constexpr int Code128StopValue = 106;

// Widths of the six elements of a value, bar first, in modules ("212222"); the stop value
// has seven ("2331112"). Null for a value outside 0..106.
const char* Code128Pattern(int value);

// The whole symbol: the start value, the data values, the check value and the stop value.
// With fnc1Marker the data pair "&G" stands for FNC1, as the consumers of the text form read
// it. Empty when the string does not begin with a start code or holds a character its set
// cannot carry.
std::vector<int> Code128SymbolValues(const TCode128Symbols& symbols, bool fnc1Marker = true);

// The same for a text form: the start letter "A", "B" or "C", then data with the names of
// Code128ToText ("&G" FNC1; "&D", "&E", "&F" the switches; "&A", "&B", "&C" and the FNC4 name
// of the set). Set C takes digit pairs only. Empty when the text cannot be read so.
std::vector<int> Code128TextFormValues(const QString& textForm);

// Appends the check value (Code128CheckValue over the values so far) and the stop value.
void Code128AppendCheckAndStop(std::vector<int>& values);

// Dark (true) and light modules of a value sequence, 11 per value and 13 for the stop.
std::vector<bool> Code128Modules(const std::vector<int>& values);
