#pragma once
// The summary label of a weighing series (the main window's F12): one label whose objects
// named WAGA show the summed weight (with the series' weight decimals) and CENA the summed
// price (2 decimals), printed once through the print run on a port session. The caller opens
// the summary label's file and sets the series' sums to 0 after the print.

#include <QString>

class TThermalLabel;

// What a weighing series summed up (the label window's FSumWeight, FSumPrice, ...).
struct TWeighingSums {
  double SumWeight = 0;
  double SumPrice = 0;
  double LastWeight = 0;
  double LastPrice = 0;
  int FractionDigits = 0;

  static TWeighingSums Of(const TThermalLabel& label);
  // Sets the four sums of label to 0 (the decimals stay).
  static void Clear(TThermalLabel& label);
};

// The summary's job name: the file's base name without its extension, 4 characters for the
// EPL2 family and the short-name Citizen models, 12 for the other Citizen models, else whole.
QString SummaryPrintName(int printerModel, const QString& fileName);

// Fills WAGA and CENA of summary and prints it: one label, one copy, its graphics with it.
// Raises what the print raises ("strPrinterModelHasNoDriver" without a driver); the port is
// closed and the batch finished on every way out.
void PrintSummaryLabel(TThermalLabel& summary, const TWeighingSums& sums);
