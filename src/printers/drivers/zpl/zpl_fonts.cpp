#include "printers/drivers/zpl/zpl_fonts.h"

#include "base/delphi_rtl.h"

namespace {

// clang-format off
const TZPLFont& Entry(TPrinterFonts font) {
  static const TZPLFont none{0, 9, 5, 9, 5};
  static const TZPLFont f0{'0', 15, 12, 15, 12};
  static const TZPLFont f1{'A', 9, 5, 9, 5};
  static const TZPLFont f2{'B', 11, 7, 11, 7};
  static const TZPLFont f3{'D', 18, 10, 18, 10};
  static const TZPLFont f4{'E', 28, 15, 42, 20};
  static const TZPLFont f5{'F', 26, 13, 26, 13};
  static const TZPLFont f6{'G', 60, 40, 60, 40};
  static const TZPLFont sans{'H', 21, 13, 34, 22};
  static const TZPLFont serif{'P', 20, 18, 20, 18};
  static const TZPLFont trueType{'Z', 15, 15, 15, 15};
  static const TZPLFont f10{'Q', 28, 24, 28, 24};
  static const TZPLFont f11{'R', 35, 31, 35, 31};
  static const TZPLFont f12{'S', 40, 35, 40, 35};
  static const TZPLFont f13{'T', 48, 42, 48, 42};
  static const TZPLFont f14{'U', 59, 53, 59, 53};
  static const TZPLFont f15{'V', 80, 71, 80, 71};
  switch (font) {
    case pf0: return f0;
    case pf1: return f1;
    case pf2: return f2;
    case pf3: return f3;
    case pf4: return f4;
    case pf5: return f5;
    case pf6: return f6;
    case pfSansSerif: return sans;
    case pfSerif: return serif;
    case pfTrueType: return trueType;
    case pf10: return f10;
    case pf11: return f11;
    case pf12: return f12;
    case pf13: return f13;
    case pf14: return f14;
    case pf15: return f15;
    default: return none;
  }
}
// clang-format on

}  // namespace

const TZPLFont& ZPLFont(TPrinterFonts font) { return Entry(font); }

QString ZPLFontLetter(TPrinterFonts font) {
  const char letter = Entry(font).Letter;
  return letter ? QString(QChar(letter)) : QString();
}

int ZPLScreenFontHeight(TPrinterFonts font, int fontHeight, double zoom) {
  double h;
  switch (font) {
    case pf0:
      h = -2.0 * fontHeight * zoom;
      break;
    case pf1:
    case pf2:
      h = -72 * zoom;
      break;
    case pf3:
    case pf4:
    case pf5:
      h = -24 * zoom;
      break;
    case pf6:
    case pfSerif:
      h = -48 * zoom;
      break;
    case pfSansSerif:
    case pf10:
    case pf11:
    case pf12:
    case pf13:
      h = -36 * zoom;
      break;
    case pfTrueType:
      h = -(200.0 * zoom * fontHeight / 72.0);
      break;
    case pf14:
    case pf15:
      h = -64 * zoom;
      break;
    default:
      h = -36 * zoom;
      break;
  }
  return static_cast<int>(Delphi::Round(h));
}
