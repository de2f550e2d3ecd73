#pragma once
// The width of a text in a fixed-pitch font without shaping it.
//
// Measuring a text through QFontMetrics shapes every character; for a text of a megabyte
// that is most of the time a label takes to open. In a fixed-pitch font where every character
// of the text takes the same cell, the width follows from the cell alone.

#include <QFont>
#include <QString>
#include <array>
#include <memory>
#include <optional>

// The pixels QFontMetrics(font).horizontalAdvance(text) gives, computed as text length x
// (cell advance + absolute letter spacing) in Qt's 26.6 fixed point, rounded once as Qt rounds
// its sum. Nothing when that shortcut would not give Qt's answer: a font that is not fixed
// pitch, a relative letter spacing, a character outside printable ASCII and Latin-1 /
// Latin Extended-A (controls, tabs, the soft hyphen, combining marks, other scripts), or
// characters whose advances differ (a character the font lacks is drawn from another font).
std::optional<int> FixedPitchAdvance(const QFont& font, const QString& text);

// FixedPitchAdvance for one text object, which measures a new value in the same font on every
// label of a print run: whether the font is fixed pitch and each character's advance are asked
// of Qt once for that font, the answers being the same for every text (a new font starts over).
// The table of advances is kept from a font's second text on; a copy starts with nothing kept.
class TFixedPitchCells {
 public:
  TFixedPitchCells() = default;
  TFixedPitchCells(const TFixedPitchCells&) {}
  TFixedPitchCells& operator=(const TFixedPitchCells&) {
    FFont.reset();
    FAdvances.reset();
    return *this;
  }

  std::optional<int> Advance(const QFont& font, const QString& text);

 private:
  static constexpr char16_t kLastCharacter = 0x17F;
  // Qt's advance of each character in 26.6 fixed point; -1 not asked yet.
  using TAdvances = std::array<int, kLastCharacter + 1>;
  static std::optional<int> Measure(const QFont& font, const QString& text, int spacing, TAdvances& advances);

  std::optional<QFont> FFont;
  bool FFixedPitch = false;
  bool FMeasuredOnce = false;
  std::unique_ptr<TAdvances> FAdvances;
};
