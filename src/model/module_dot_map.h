#pragma once
// The one-bit route of a matrix or stacked symbol to a printer that takes it as a picture.
// The 32-bit route draws the modules' picture stretched by the painter onto a white 32-bit
// bitmap, which the driver then makes one bit deep and turns: most of a picture language's
// label. A stretch without smoothing sends every dot to one pixel of the modules' picture, the
// same dot column to the same pixel column in every row, so the map of dots to module columns
// and rows is all that drawing does with the modules. It is found once for a geometry, by
// drawing a picture whose every pixel names its own place through the very drawing the 32-bit
// route takes, and each symbol of that geometry is then written straight into packed rows,
// turned and inverted as the driver needs: the same dots, without the painter.

#include <QImage>
#include <QSize>
#include <functional>
#include <vector>

#include "barcodes/bit_matrix.h"

class TModuleDotMap {
 public:
  // The drawing of the 32-bit route: from a picture of the modules (moduleWidth x moduleHeight
  // pixels each, opaque) to the object's 32-bit bitmap.
  using TDraw = std::function<QImage(const QImage& modulePixels)>;

  TModuleDotMap() = default;
  // The map of the drawing for modules of moduleWidth x moduleHeight pixels in a picture of
  // `pixels`; not Valid when the drawing does not keep to whole pixels of that picture (and
  // for a picture too large to name every pixel), for which the 32-bit route stays.
  static TModuleDotMap Probe(QSize pixels, int moduleWidth, int moduleHeight, const TDraw& draw);

  bool Valid() const { return FValid; }
  // The drawing's bitmap of these modules made one bit deep by grey level (MonoByGreyLevel),
  // inverted when asked, then turned clockwise by degrees (0, 90, 180 or 270; TurnMonoBitmap):
  // Format_Mono, colour table white, black, 0 in the bits past each row's last dot.
  // The layout of the turn asked for last is kept: the symbols of a print run differ, their
  // geometry and turn seldom do.
  QImage Pack(const TBitMatrix& modules, int degrees, bool inverted);

 private:
  bool FValid = false;
  // The module column each dot column of the bitmap shows and the module row of each dot
  // row; -1 where the bitmap stays white.
  std::vector<int> FColumns;
  std::vector<int> FRows;

  // The output dot columns as pieces of bytes showing one module each.
  struct TModulePiece {
    int Module, Byte;
    uchar Bits;
  };
  // The layout of the output for one turn: the module line each output row shows, the width,
  // and the pieces of a row.
  struct TTurnLayout {
    int Degrees = -1;
    int Width = 0;
    std::vector<int> LineOfRow;
    std::vector<TModulePiece> Pieces;
  };
  TTurnLayout FLayout;
  void LayOut(int degrees);
};
