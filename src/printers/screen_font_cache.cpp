/*
 * Searches by full equality of the description; a miss makes the font and keeps it.
 */
#include "printers/screen_font_cache.h"

QFont TScreenFontCache::Font(const TScreenFontSpec& spec) {
  for (const auto& [known, font] : FFonts)
    if (known == spec) return font;
  QFont font = MakeScreenFont(spec.Face, spec.Height, spec.Width, spec.Weight, spec.FixedPitch);
  FFonts.emplace_back(spec, font);
  return font;
}
