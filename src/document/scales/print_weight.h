#pragma once
// A label bound to a scale printed with each weight the scale delivers (the label document's
// hand-over from its scale thread, on the user-interface thread).
//
// In this order: a weight that is no number or is negative is refused with a message
// (nothing written, printed or counted); the weight file gets its line; every object named
// WAGA takes the weight text; the thresholds decide whether the label prints and what the
// user is told; the label prints its current record through the print run on a port session
// (every printer family: a model without a driver raises "strPrinterModelHasNoDriver"); then
// the totals of the objects WAGA and CENA grow and an operator's weighing series counts on.
//
// Each weight prints one label of FLabelCopies copies; FLabelsNumber is the length of an
// operator's weighing series (its last weight sets FFinishWeighting), never a quantity. The
// accepted weight and the port data it came in stay with the label for its formulas
// (%WEIGHT, %RAWPORTDATA).
//
// The weight file: [the label's] DDMMYYYY.dat beside the program with the automatic name, else
// the file the label names. It is only ever a regular file; one outside the label's folder and
// the program's folders is written only after the label's port-file consent said yes. A file
// that cannot be written raises EMyException before anything is printed.
//
// With [Scales] Debug each step is written to the error log.

#include <QDate>
#include <QString>

class TThermalLabel;

// Today's automatic weight file name: DDMMYYYY.
QString WeightFilenameFromDate(const QDate& date);

// What became of one weight.
enum class TWeightOutcome {
  Refused,     // not a number, negative, or its weight file refused: nothing done
  NotPrinted,  // the thresholds kept it from printing (the user was told why)
  Printed
};

TWeightOutcome PrintWeight(TThermalLabel& label, const QString& weight, const QString& portData);
