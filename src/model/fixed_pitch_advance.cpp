#include "model/fixed_pitch_advance.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <cstdint>

namespace {
// Printable ASCII, then U+00A0..U+017F without the soft hyphen (which Qt does not print).
constexpr char16_t kLastCellCharacter = 0x17F;

bool TakesACell(char16_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= kLastCellCharacter && c != 0xAD); }

// Pixels to Qt's 26.6 fixed point, as QFixed::fromReal rounds.
int ToFixed(qreal pixels) { return qRound(pixels * 64); }
}  // namespace

std::optional<int> FixedPitchAdvance(const QFont& font, const QString& text) {
  return TFixedPitchCells().Advance(font, text);
}

std::optional<int> TFixedPitchCells::Advance(const QFont& font, const QString& text) {
  static_assert(kLastCharacter == kLastCellCharacter);
  if (text.isEmpty()) return 0;
  int spacing = 0;
  if (font.letterSpacingType() == QFont::AbsoluteSpacing)
    spacing = ToFixed(font.letterSpacing());
  else if (font.letterSpacing() != 0 && font.letterSpacing() != 100)
    return std::nullopt;
  if (!FFont || !(*FFont == font) || FFont->letterSpacing() != font.letterSpacing() ||
      FFont->letterSpacingType() != font.letterSpacingType()) {
    FFont = font;
    FFixedPitch = QFontInfo(font).fixedPitch();
    FMeasuredOnce = false;
    FAdvances.reset();
  }
  if (!FFixedPitch) return std::nullopt;
  // The table is kept from the second text in the font on: a text measured once (a label
  // being opened) keeps none.
  if (!FAdvances && FMeasuredOnce) {
    FAdvances = std::make_unique<TAdvances>();
    FAdvances->fill(-1);
  }
  FMeasuredOnce = true;
  if (FAdvances) return Measure(font, text, spacing, *FAdvances);
  TAdvances advances;
  advances.fill(-1);
  return Measure(font, text, spacing, advances);
}

std::optional<int> TFixedPitchCells::Measure(const QFont& font, const QString& text, int spacing, TAdvances& advances) {
  std::optional<QFontMetricsF> metrics;
  int cell = -1;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (!TakesACell(u)) return std::nullopt;
    int& advance = advances[u];
    if (advance < 0) {
      if (!metrics) metrics.emplace(font);
      advance = ToFixed(metrics->horizontalAdvance(c));
    }
    if (cell < 0)
      cell = advance;
    else if (advance != cell)
      return std::nullopt;
  }
  // Qt adds the advances in a 32-bit fixed-point sum; a sum beyond its range wraps there, and
  // the same wrap here keeps the answer Qt's own.
  const auto sum =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(text.size()) * static_cast<std::uint32_t>(cell + spacing));
  return static_cast<std::int32_t>(sum + 32u) >> 6;
}
