#pragma once
// Weighing on demand (the main window's F10): the label's scale port (COM + FScalesPort) is
// opened with the [Scales] line, sent [Scales] ButtonWeighingCommand (its control mnemonics
// decoded, as ANSI text), read once and closed; the answer goes to PrintAxis.
//
// With [Scales] Debug every step is told in a box (caption "strScales"). A port that cannot
// be opened and a command the scale did not take raise EMyException, as do errors of printing
// the weight; each is written to the error log first, so the caller shows it and the log
// keeps it. Nothing is printed then.

#include <QString>
#include <optional>

#include "document/scales/print_weight.h"

class TThermalLabel;
struct TWeightFrameRules;

// A scale's answer printed as the label's weight: the weight taken by ParseWeightFrame (the
// same rules the scale thread uses), then PrintWeight. None when the answer holds no weight
// (why goes to the error log when the rules found a problem).
std::optional<TWeightOutcome> PrintAxis(TThermalLabel& label, const QString& answer, const TWeightFrameRules& rules);

// One weighing of the label's scale; the outcome of the print, none when the answer held no
// weight.
std::optional<TWeightOutcome> WeighOnScale(TThermalLabel& label);
