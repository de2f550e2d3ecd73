#include "printers/screen_font_cache.h"

#include <gtest/gtest.h>

// Every part of a description picks its own font: a font kept for one description is never
// given for another that differs in a single part, and asked again it is the font made first.
TEST(ScreenFontCacheTest, EachDescriptionGetsItsOwnFont) {
  const TScreenFontSpec base{QStringLiteral("Arial"), -12, 16, 400, true};
  std::vector<TScreenFontSpec> specs = {base, base, base, base, base, base};
  specs[1].Face = QStringLiteral("Vlo-cit");
  specs[2].Height = -16;
  specs[3].Width = 21;
  specs[4].Weight = 700;
  specs[5].FixedPitch = false;
  TScreenFontCache cache;
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < specs.size(); ++i) {
      const TScreenFontSpec& s = specs[i];
      EXPECT_EQ(cache.Font(s), MakeScreenFont(s.Face, s.Height, s.Width, s.Weight, s.FixedPitch))
          << "description " << i << ", round " << round;
    }
}
