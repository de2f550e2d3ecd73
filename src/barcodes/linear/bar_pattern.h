#pragma once
// One row of a linear symbol, one entry per module (or per narrow unit), and the painting
// of such a row into a 1-bit bitmap. Every linear painter builds a pattern first, so the
// bars can be checked and measured without drawing.

#include <QImage>
#include <cstdint>
#include <initializer_list>
#include <vector>

enum TBarModule : uint8_t {
  bmLight = 0,
  bmBar = 1,    // dark; stops above the text band when the painter is given one
  bmGuard = 2,  // dark to the bottom (EAN/UPC guards and outer digits)
};

struct TBarPattern {
  std::vector<uint8_t> Modules;

  int Width() const { return int(Modules.size()); }
  void Append(TBarModule module, int count) { Modules.insert(Modules.end(), size_t(count > 0 ? count : 0), module); }
  // Alternating elements that start with a bar: each entry the width of one element.
  void AppendElements(const std::vector<int>& widths, TBarModule bar = bmBar);
  void AppendPattern(const TBarPattern& other) {
    Modules.insert(Modules.end(), other.Modules.begin(), other.Modules.end());
  }
  bool IsDark(int x) const { return Modules[size_t(x)] != bmLight; }
};

// A linear symbol before its widths in dots are chosen: bars and spaces, each a number of
// modules or, in the two-width symbologies (Code 39, Codabar, the 2 of 5 codes), narrow or
// wide. One encoding serves every width the symbol is drawn at.
struct TBarElement {
  TBarModule Module = bmLight;
  int Modules = 1;    // width in modules (narrow widths); unused for a wide element
  bool Wide = false;  // a wide element of a two-width symbology
};

struct TBarElements {
  std::vector<TBarElement> Items;

  bool IsEmpty() const { return Items.empty(); }
  void Add(TBarModule module, bool wide) { Items.push_back({module, 1, wide}); }
  // Alternating narrow (false) and wide (true) elements that start with a bar.
  void AddAlternating(std::initializer_list<bool> wide);
  // Each element `narrow` dots per module, a wide one `wide` dots.
  TBarPattern Expand(int narrow, int wide) const;
  // The runs of equal modules of a pattern drawn at one dot per module.
  static TBarElements FromModules(const TBarPattern& pattern);
};

// Makes bitmap a 1-bit image (index 0 white, 1 black) of the pattern's width × moduleWidth
// and of its current height (at least 1 row), and paints the bars over the whole height;
// bmBar modules leave the bottom textBand rows light.
void PaintBarPattern(QImage& bitmap, const TBarPattern& pattern, int moduleWidth = 1, int textBand = 0);
