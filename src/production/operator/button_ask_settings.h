#pragma once
// What a print button asks before it prints, as plain values: the quantity, copies and printer
// it starts from and which of the three the operator is shown. The quantity question and the
// record window's own fields both set themselves up from it.

#include <QString>

class TMyIniFile;

struct TButtonAskSettings {
  int Quantity = 1;     // DefaultLabelQuantity, at least 1
  int Copies = 0;       // DefaultLabelCopies, at least 0 (0: the label's own copies)
  QString PrinterName;  // DefaultPrinter when set, else the one handed in
  bool ShowQuantity = false;
  bool ShowCopies = false;
  bool ShowPrinter = false;
};

// quantity, copies and printerName are the values the caller has; forced shows the fields even
// when the button confirms printing in a dialog of its own (BaseConfirmPrinting), which
// otherwise asks them there and hides them here.
TButtonAskSettings ReadButtonAskSettings(const TMyIniFile& panel, const QString& section, bool forced,
                                         const QString& printerName, int copies, int quantity);
