#pragma once
// The geometry of a ribbon label built by the band wizard, in tenths of a millimetre: the
// label is as high as the ribbon is wide, its width is the ribbon's length. Every side keeps
// a margin of 4 mm; text lines and a border pattern stand 1 mm apart. Pure arithmetic, so the
// pages and their tests share one rule.

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "printers/printer_models.h"

namespace BandWizard {

inline constexpr int Margin = 40;  // 4 mm on every side
inline constexpr int Gap = 10;     // 1 mm between two lines, and between a pattern and the text

// The ribbon widths and lengths of the fixed choices, in millimetres.
inline constexpr int RibbonWidthsMM[3] = {50, 70, 100};
inline constexpr int RibbonLengthsMM[3] = {700, 1000, 1400};

// A typed ribbon size in millimetres, as tenths: only a whole number above 10 mm, so the
// label is always larger than its two margins. None for anything else ("", "5", "12.5", "x").
std::optional<int> TypedRibbonSize(const QString& text);

// The label's width with the length taken from the widest line: that line plus both margins.
int AutoLength(int maxLineWidth);

// The bounds of a border pattern of its own height above (upper) or below the text.
QRect UpperPatternBounds(int labelWidth, int patternHeight);
QRect LowerPatternBounds(int labelWidth, int labelHeight, int patternHeight);

// The bands of the text lines, top to bottom: they start below the upper pattern (its height
// + 50) or at the margin, and share what the label's height leaves between the top and the
// same space at the bottom, less the gaps. A band never gets a negative height.
std::vector<QRect> LineBands(int labelWidth, int labelHeight, int lines, std::optional<int> upperPatternHeight);

// The label's vertical offset (tenths) a ribbon label gets on a printer of this model: these
// models start printing a fixed distance away from the head's first dot line. None keeps the
// offset the printer change gave.
std::optional<int> RibbonOffsetY(TPrinters model);

}  // namespace BandWizard
