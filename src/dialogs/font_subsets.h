#pragma once
// The Unicode subsets the special symbol chooser offers: the blocks of the OpenType OS/2
// table's Unicode-range bits (resource fontsignature.xml), and which of them a font claims.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// One Unicode block and the signature bit that stands for it (several blocks share a bit).
struct TSubsetBitField {
  QString LngID;
  int Bit = 0;             // 0-127
  int Word = 0;            // which 32-bit word of the signature holds the bit (0-3)
  std::uint32_t Mask = 0;  // the bit within that word
  std::uint32_t RangeFrom = 0;
  std::uint32_t RangeTo = 0;
  int CharMapUnicodeFilter = 0;
  QString Name;
  bool Visible = true;
};

// The four 32-bit words of a font's Unicode-range signature (ulUnicodeRange1-4).
using TFontSignature = std::array<std::uint32_t, 4>;

// The last code point of Unicode; surrogates (D800-DFFF) are never characters.
inline constexpr char32_t LastCodePoint = 0x10FFFF;

// The subsets of a resource text: none when its root is not "fontsubsets" of version 2.99 or
// above. A value missing or not a number reads as 0.
QList<TSubsetBitField> ParseFontSubsets(const QByteArray& xml);
// The program's own list (resource ":/fontsignature.xml").
QList<TSubsetBitField> LoadFontSubsets();

// The signature of an installed family from its OS/2 table; all zeros when it has none.
TFontSignature FontSignatureOf(const QString& family);

// True when the font claims the subset: every bit of its mask is set in its word.
bool FontHasSubset(const TFontSignature& signature, const TSubsetBitField& subset);

// The code points a subset's range shows: the block of "Non-Plane 0" (the surrogates)
// stands for the planes above FFFF, and nothing reaches past 10FFFF.
std::pair<char32_t, char32_t> ShownRange(const TSubsetBitField& subset);
