#pragma once
// The character sets label files store with a TrueType font (the Windows numbers), told
// from the writing systems an installed font offers.

#include <QString>

inline constexpr int DefaultCharset = 1;
inline constexpr int SymbolCharset = 2;
inline constexpr int CentralEuropeanCharset = 238;
inline constexpr int HebrewCharset = 177;

// True when the installed family offers the set: its writing system, and for the Latin sets
// that differ from Western (Central European, Baltic, Turkish) the letters of that set.
bool FontOffersCharset(const QString& family, int charset);

// The set a text takes when its font becomes family: the first the font offers of the
// previous set, Central European and Symbol; the default set when it offers none.
int CharsetForFont(const QString& family, int previousCharset);
