#pragma once
// Base of the GS1 DataBar encoders: shared properties, the common start of painting, the
// check digit, tilde escapes and the human-readable text. The encoders lay the symbol out
// as module rows; the symbol drivers paint that layout.

#include <QString>

#include "barcodes/databar/module_rows.h"

enum TRSSSymbology {
  J4LSYMBOL_UPCA,
  J4LSYMBOL_EAN13,
  J4LSYMBOL_EAN8,
  J4LSYMBOL_UPCE,
  J4LSYMBOL_EAN128,
  J4LSYMBOL_RSS14,
  J4LSYMBOL_RSSLIMITED,
  J4LSYMBOL_RSSEXPANDED
};

class TRSSBarcode1D {
 public:
  virtual ~TRSSBarcode1D() = default;

  QString code = QStringLiteral("1234567");
  QString secondaryCode;      // composite component data; empty = none
  QString humanReadableCode;  // replaces the painted text when set
  TRSSSymbology barType = J4LSYMBOL_EAN13;
  int x = 1;  // module width in pixels
  double h = 0.45;
  int l = 0;
  int BarHeight = 30;
  int BarHeight2D = 4;
  int ccColumns = 4;
  bool checkCharacter = true;
  bool ProcessTilde = false;
  int TopMargin = 20;
  int LeftMargin = 20;
  int offsetX = 0;
  int offsetY = 0;
  QString codeText;

  // Lays the symbol out (Layout, HumanText, CurrentX, CurrentY). Raises an error for bad data.
  virtual void paintBarcode();

  // Results of the last paintBarcode. Layout columns are modules (painted x pixels wide) from
  // LeftMargin; its lines are pixels from the canvas top.
  TModuleRows Layout;
  QString HumanText;  // text painted centred under the symbol from TextTop; empty = none
  int TextTop = 0;
  int TextRight = 0;  // right edge the text is centred against
  int CurrentX = 0;
  int CurrentY = 0;

 protected:
  // Pixel height of the human-readable text line below the bars (text height of "X" + 1).
  static int TextLineHeight();
};

// Mod-10 check digit of EAN/UPC and GTINs: weights 3, 1, 3 ... from the right.
int UPCEANCheckDigit(const QString& digits);
// "~~" -> "~", "~" + any character + three digits -> the character with that code (max 255),
// a "~" without enough characters after it is dropped.
QString ProcessTildeText(const QString& text);
// The text under the omnidirectional family and Limited: "(01)" + 13 digits + check digit.
QString GTINHumanText(const QString& code);
