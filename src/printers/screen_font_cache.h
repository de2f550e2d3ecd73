#pragma once
// The screen fonts a driver has made, kept by their description: a driver measures every text
// of every label in the imitation font of its printer font, and making that font (its face
// matched and its average width measured to set the stretch) costs more than the measuring.
// A font depends on its description alone, so the one made first is the one made again.

#include <QFont>
#include <utility>
#include <vector>

#include "printers/screen_fonts.h"

class TScreenFontCache {
 public:
  // MakeScreenFont of the description, made on its first request.
  QFont Font(const TScreenFontSpec& spec);

 private:
  // A label uses a handful of printer fonts: a short list searched in order.
  std::vector<std::pair<TScreenFontSpec, QFont>> FFonts;
};
