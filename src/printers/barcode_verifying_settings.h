#pragma once
// The barcode-verification settings of a label: the label options dialog edits them, the
// label keeps them and the drivers of printers with a verifier send them.

#include <QString>

struct TBarcodeVerifyingSettings {
  bool Enabled = false;
  QString VerifyTrigger;
  QString VerifyEnd;
  int NumberOfCodesToVerify = 0;
  bool FullPageMode = false;
  bool PrintPatternInCaseOfError = false;
};
