#pragma once
// A scale's frame turned into the weight text, and a weight text into its number.
//
// Frames come from a device nobody here controls: any length, any byte values, a FirstChar
// beyond the frame, no terminator. Every rule below reads only inside the frame and answers
// "no weight" with a reason for the error log instead of guessing.

#include <QString>
#include <optional>

class TMyIniFile;

// [Scales] FirstChar, LastChar and ResultMustContain.
struct TWeightFrameRules {
  int FirstChar = 0;  // counts from the end of the frame; 0: find the number instead
  int LastChar = 0;
  QString ResultMustContain = QStringLiteral("g");

  static TWeightFrameRules FromIni(const TMyIniFile& ini);
};

struct TWeightFrameResult {
  std::optional<QString> Weight;  // none: no hand-over for this frame
  QString Problem;  // why there is none, for the error log; empty when the frame is just not a weight frame
};

// The weight text of a frame:
// - a frame of 4 characters or fewer, or one without ResultMustContain (when set), has none;
// - FirstChar not 0: the |LastChar - FirstChar| + 1 characters from position
//   length - FirstChar + 1 (from 1), both counted from the end; a start outside the frame
//   gives none, a part running past the end is cut there;
// - ResultMustContain empty: the whole frame;
// - otherwise the number that ends nearest before ResultMustContain: its digits with "." and
//   "," (never a separator at either end of it), with a "-" written right before it; a number
//   run into a letter or a byte beyond ASCII ("1x2.50") has a stray byte in it and gives none.
TWeightFrameResult ParseWeightFrame(const QString& frame, const TWeightFrameRules& rules);

// A weight text as a number: blanks around it, an optional "-", digits with at most one "." or
// "," as the decimal separator. None for anything else.
std::optional<double> WeightValue(const QString& weight);

// The decimals a weight is written with: the digits after its last "." or ","; 0 without one.
int WeightFractionDigits(const QString& weight);
