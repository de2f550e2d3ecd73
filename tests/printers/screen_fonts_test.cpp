/*
 * Follows a printer font on its way to the screen: the description chosen for it at a given
 * resolution and zoom, the installed family its face name resolves to, and the narrowing of its
 * characters. The family checks hold only where the DejaVu and Liberation fonts are installed.
 */
#include "printers/screen_fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

namespace {

TEST(ScreenFonts, DefaultMappingOfPrinterFonts) {
  struct Case {
    TPrinterFonts Font;
    TDPI Dpi;
    int FontHeight;
    double Zoom;
    TScreenFontSpec Expected;
  };
  const QString mono = QStringLiteral("Vlo-cit");
  // A height of 10 at dpi200 and zoom 2 must give -56; a zoom applied twice would give -112.
  const Case cases[] = {
      {pf2, dpi300, 0, 1.0, {mono, -18, 11, 400, true}},
      {pf15, dpi600, 0, 2.0, {mono, -184, 104, 400, true}},
      {pfSansSerif, dpi200, 10, 2.0, {QStringLiteral("Arial"), -56, 0, 400, false}},  // zoomed once
      {pf10, dpi200, 10, 2.0, {QStringLiteral("Arial"), -56, 0, 400, false}},
      {pfFixed113, dpi200, 0, 1.0, {QStringLiteral("Times New Roman"), -15, 0, 700, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultPrinterFontSpec(c.Font, c.Dpi, c.FontHeight, c.Zoom, 1.0), c.Expected) << int(c.Font);
}

TEST(ScreenFonts, FacesAreTheInstalledStandIns) {
  EXPECT_EQ(ScreenFaceName(QStringLiteral("Vlo-cit")), "DejaVu Sans Mono");
  EXPECT_EQ(ScreenFaceName(QStringLiteral("arial")), "Liberation Sans");
  EXPECT_EQ(ScreenFaceName(QStringLiteral("Times New Roman")), "Liberation Serif");
  // The height goes in negative and its magnitude comes back as the pixel size.
  const QFont font = MakeScreenFont(QStringLiteral("Arial"), -40, 0, 400, false);
  EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
  EXPECT_EQ(font.pixelSize(), 40);
}

// A wanted width of 20 against 40 is a ratio of 0.5, so the measured text must shrink to between
// 0.42 and 0.58.
TEST(ScreenFonts, CharacterWidthFollowsTheWantedProportion) {
  const QFont font = MakeScreenFont(QStringLiteral("Arial"), -40, 0, 400, false);
  const QString text = QStringLiteral("WIDTH test");
  const QFont narrow = GetFontWithCharWidth(text, 20, 40, font);
  const double before = QFontMetricsF(font).horizontalAdvance(text);
  const double after = QFontMetricsF(narrow).horizontalAdvance(text);
  EXPECT_NEAR(after / before, 0.5, 0.08);
  EXPECT_EQ(GetFontWithCharWidth(QString(), 20, 40, font), font);  // nothing to measure
}

}  // namespace
