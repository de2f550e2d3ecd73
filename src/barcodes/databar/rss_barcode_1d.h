#pragma once
// Base of the GS1 DataBar encoders: shared properties, the common start of painting, the
// check digit, tilde escapes and the human-readable text. By itself it lays out the GS1
// linear symbols UPC-A, EAN-13, EAN-8, UPC-E and GS1-128, each with an optional composite
// component above it (upc_ean_linear.cpp, gs1_128_linear.cpp). The encoders lay the symbol
// out as module rows; the symbol drivers paint that layout.

#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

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
  int ccColumns = 4;                         // columns of a CC-A/CC-B over GS1-128
  bool EAN128WithCCC = false;                // GS1-128 carries a CC-C instead of a CC-A/CC-B
  bool EANUPCPrintFlag = true;               // UPC-E shows its number-system digit left of the symbol
  bool checkCharacter = true;                // append the check digit (EAN/UPC) or check character (GS1-128)
  bool guardBars = true;                     // EAN/UPC guard bars reach below the others; the digits sit between them
  QString UPCESytem = QStringLiteral("1");   // "1": the number-system-0 parities of UPC-E; else number system 1's
  bool UPCEANSupplement2 = false;            // 2-digit add-on
  bool UPCEANSupplement5 = false;            // 5-digit add-on (taken when both are set)
  QString supplement;                        // add-on digits
  QString codeSup;                           // add-on text; empty = the add-on digits
  int supSeparation = 10;                    // modules between symbol and add-on
  int suplementTopMargin = 0;                // offset of the add-on text, pixels
  int guardBarHeight = 0;                    // extra height of guard bars, pixels; 0 = the text height
  QString Code128Set = QStringLiteral("B");  // current Code 128 set, "A", "B" or "C"
  bool textOnTop = false;                    // the text above the symbol
  bool ProcessTilde = false;
  // Carried for callers that set them; the layout does not read them.
  int N = 2, i = 1, supBarHeight = 0, extraHeight = 0;
  double supHeight = 0.8;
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
  // EAN/UPC digits painted apart (between the guards, beside the symbol): each centred between
  // the module columns Left and Right (of Layout; left of 0 is in the margin), from line Top as
  // HumanText from TextTop. Empty = HumanText alone.
  struct TTextPiece {
    QString Text;
    int Left = 0, Right = 0, Top = 0;
  };
  std::vector<TTextPiece> TextPieces;

 protected:
  // Pixel height of the human-readable text line below the bars (text height of "X" + 1).
  static int TextLineHeight();
  // The composite component (secondaryCode) of `columns` CC-A/CC-B columns laid out from
  // `top` at module column `left`; returns its width in modules and its row count (0, 0 when
  // there is no secondaryCode). Raises an error when the data fits no component size.
  std::pair<int, int> PaintComponent(int left, int top, int columns);
  std::pair<int, int> AddComponentRows(const TBarMatrix& cc, int left, int top);
  // Where the text of a symbol whose bars end at `barsBottom` is painted (TextTop).
  int TextTopBelow(int barsBottom) const { return textOnTop ? TopMargin + offsetY - 4 : barsBottom; }

 private:
  void PaintUPCEANLinear();  // UPC-A, EAN-13, EAN-8, UPC-E
  void PaintGS1128Linear();  // GS1-128
};

// Mod-10 check digit of EAN/UPC and GTINs: weights 3, 1, 3 ... from the right.
int UPCEANCheckDigit(QStringView digits);
inline int UPCEANCheckDigit(const QString& digits) { return UPCEANCheckDigit(QStringView(digits)); }
// "~~" -> "~", "~" + any character + three digits -> the character with that code (max 255),
// a "~" without enough characters after it is dropped.
QString ProcessTildeText(const QString& text);
// The text under the omnidirectional family and Limited: "(01)" + 13 digits + check digit.
QString GTINHumanText(const QString& code);

// Code 128 symbol values of a GS1-128 `code`: start C, FNC1, the data, and with `linkage` (0
// none, 1 a CC-A/CC-B, 2 a CC-C) the linkage character; then, with checkCharacter, the check
// value, and the stop value. `finalSet` receives the set the data ended in ("A", "B", "C").
std::vector<int> GS1128SymbolValues(const QString& code, int linkage, bool checkCharacter, QString* finalSet = nullptr);
