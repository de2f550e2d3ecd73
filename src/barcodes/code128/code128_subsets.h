#pragma once
// Code 128 set layout of GS1 texts with the program's markers ("C" start, "&G" FNC1, "&D"
// to set C, "&E" to set B, "&F" to set A), and the size of the resulting symbols.

#include <QString>

#include "base/shared_types.h"

// Cuts text into runs that alternate between digit pairs (set C) and other characters (set
// B), beginning with a run of pairs that may be empty; a run of pairs with an odd digit
// count hands its last digit to the next run. Marked: "C", "&G" when leadingFNC1, the first
// run, then each further run after "&E" or "&D". With zplMarkers the start and the change to
// pairs are ">5", the change to characters ">6" and every FNC1 ">8" instead. Returns the
// number of symbol characters (start included, check and stop not).
int BuildCode128Subsets(const QString& text, bool leadingFNC1, QString& marked, bool zplMarkers = false);

// Symbol characters of a marked text that begins with its set letter, the start included.
int Code128SymbolCount(const QString& marked);

// Width in modules of the Code 128 symbol of text: with ssAuto as the encoder lays it out
// (0 when that gives no symbol), otherwise the text read with its markers from the given set.
// The start, check and stop characters are included.
int Code128ModuleCount(const QString& text, TSubset128 subset);
