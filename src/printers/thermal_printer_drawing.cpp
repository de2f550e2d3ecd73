// Drawing label objects as bitmaps: the Windows-driver printer's PrintObject, and the
// bitmap and canvas forms of the print operations.

#include "base/delphi_rtl.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/model_types.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/th_object_model_intf.h"
#include "printers/printer_label.h"
#include "printers/thermal_printer.h"
#include "printers/thermal_printer_drawing.h"

#include <QPainter>
#include <QTransform>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Turns by a multiple of 90 degrees exactly (any other angle through a smooth transform).
QImage Rotated(const QImage& image, int degrees) {
  // C++ keeps the sign of a remainder, so 360 is added before the second one: -90 becomes 270, and
  // 450 becomes 90.
  const int angle = ((degrees % 360) + 360) % 360;
  if (angle == 0 || image.isNull()) return image;
  return image.transformed(QTransform().rotate(angle));
}

// The copy mode must be set before the image is drawn, and it stays on the painter afterwards.
// Without stretch only the target's corner counts, and the image keeps its own size.
void DrawOn(QPainter& painter, IThObjectModel& model, const QImage& image, const QRect& target, bool stretch) {
  model.SetCopyMode(painter);
  if (stretch)
    painter.drawImage(target, image);
  else
    painter.drawImage(target.topLeft(), image);
}

// Only the low seven bits hold the orientation, counted from 1: 1 gives 0 degrees, 2 gives 90, 4
// gives 270, and 130 gives 90 like 2.
int OrientationAngle(const IThObjectModel& model) { return ((int(model.GetOrientation()) & 127) - 1) * 90; }

}  // namespace

// Gives the object's rectangle on the page after the whole label is turned by its print direction.
// Right and bottom lie one dot past the object.
void TThermalPrinter::CalcCoordinates(IThObjectModel& model, int moveXmm, int moveYmm, int& left, int& top, int& right,
                                      int& bottom) const {
  const TPrintDirection direction = FThermalLabel ? FThermalLabel->PrintDirection() : pdTopDown;
  const int w = model.GetRotatedWidthDots();
  const int h = model.GetRotatedHeightDots();
  const int l = model.GetLeftDots();
  const int t = model.GetTopDots();
  // Without a label these sizes are 0, which does no harm: the direction is then pdTopDown, whose
  // case does not use them.
  const int lw = FThermalLabel ? FThermalLabel->WidthMM() : 0;
  const int lh = FThermalLabel ? FThermalLabel->HeightMM() : 0;
  auto d = [this](int tenths) { return MMtoDots(tenths, 0); };
  switch (direction) {
    case pdTopDown:
      left = d(moveXmm) + l;
      top = d(moveYmm) + t;
      right = left + w;
      bottom = top + h;
      break;
    // A quarter turn clockwise: the distance from the label's top is now measured from its right
    // edge, and width and height change places. With a label 400 dots high, t = 50 and h = 30,
    // left is 320 and right is 350.
    case pdLeftRight:
      left = d(lh) + d(moveXmm) - t - h;
      top = d(moveYmm) + l;
      right = left + h;
      bottom = top + w;
      break;
    // Half a turn: both distances are measured from the opposite edges, and the sides keep their
    // lengths.
    case pdDownTop:
      left = d(lw) + d(moveXmm) - l - w;
      top = d(lh) + d(moveYmm) - t - h;
      right = left + w;
      bottom = top + h;
      break;
    case pdRightLeft:
      left = d(moveXmm) + t;
      top = d(lw) + d(moveYmm) - l - w;
      right = left + h;
      bottom = top + w;
      break;
    // The four results stay as the caller passed them, so they must be initialised before the
    // call.
    case pdDoNotUpdate:
      break;
  }
}

namespace {

// An object's picture turned for the label and the rectangle of the page it goes to.
struct TPlacedPicture {
  // Already turned; its size may differ from that of Target.
  QImage Image;
  // Not clipped, so it may reach past the page.
  QRect Target;
};

TPlacedPicture PlacedPicture(const TThermalPrinter& printer, int moveX, int moveY, IThObjectModel& model,
                             bool useTBitmap) {
  const bool picture = ModelAs<IObModelBitmapPicture>(&model) != nullptr;
  const bool shape = ModelAs<IObModelRectangle>(&model) != nullptr;  // lines are rectangles too
  const QImage image =
      (useTBitmap && !picture && !shape) ? model.GetBitmap(printer.DPI()) : model.GetBitmap32(printer.DPI(), false);
  // For a picture only the label's direction is added to this. For other objects a free rotation
  // replaces the orientation: 4530 gives 45 degrees, whatever the orientation is.
  int angle = 0;
  // A free rotation (hundredths of a degree) turns by the nearest whole degree.
  if (!picture)
    angle = model.GetRotateAngle() != 0 ? int(Delphi::Round(model.GetRotateAngle() / 100.0)) : OrientationAngle(model);
  const IPrinterLabel* label = printer.ThermalLabel();
  // The direction's numeric value counts quarter turns and must agree with the cases of
  // CalcCoordinates, or the picture would be turned one way and its rectangle another.
  angle += int(label ? label->PrintDirection() : pdTopDown) * 90;
  // The zeros matter for pdDoNotUpdate, which writes none of them: the target then comes out
  // empty.
  int left = 0, top = 0, right = 0, bottom = 0;
  printer.CalcCoordinates(model, moveX, moveY, left, top, right, bottom);
  // QRect takes its second corner as inclusive, hence the -1: left 10 and right 30 cover dots 10
  // to 29, a width of 20.
  return {Rotated(image, angle), QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))};
}

bool DrawPrintObject(const TThermalPrinter& printer, QPainter& painter, int moveX, int moveY, IThObjectModel& model,
                     bool useTBitmap) {
  const TPlacedPicture placed = PlacedPicture(printer, moveX, moveY, model, useTBitmap);
  // DrawOn changes the painter's copy mode; restoring it keeps the change from affecting what the
  // caller draws next.
  painter.save();
  DrawOn(painter, model, placed.Image, placed.Target, true);
  painter.restore();
  return true;
}

// The raster operations on four dots at a time and on one.
struct TAnd {
  // In each operation s is the source and d the sheet. One and Four must agree, because the last
  // dots of a row go through One. Here white leaves the sheet as it is and black prints black.
  static QRgb One(QRgb s, QRgb d) { return s & d; }
#ifdef __SSE2__
  static __m128i Four(__m128i s, __m128i d) { return _mm_and_si128(s, d); }
#endif
};
struct TAndNot {
  static QRgb One(QRgb s, QRgb d) { return ~s & d; }
#ifdef __SSE2__
  // The intrinsic inverts its first operand, so the order of s and d matters.
  static __m128i Four(__m128i s, __m128i d) { return _mm_andnot_si128(s, d); }
#endif
};
struct TXor {
  static QRgb One(QRgb s, QRgb d) { return s ^ d; }
#ifdef __SSE2__
  static __m128i Four(__m128i s, __m128i d) { return _mm_xor_si128(s, d); }
#endif
};
struct TXnor {
  // A white source dot leaves the sheet as it is, a black one inverts it.
  static QRgb One(QRgb s, QRgb d) { return ~s ^ d; }
#ifdef __SSE2__
  static __m128i Four(__m128i s, __m128i d) { return _mm_xor_si128(_mm_xor_si128(s, _mm_set1_epi32(-1)), d); }
#endif
};

// True when every one of the n dots is opaque.
bool Opaque(const QRgb* dots, int n) {
  // ANDing the dots together keeps alpha at 255 only if each dot has 255. With n = 10 two blocks
  // of four are taken, then two single dots; with n = 0 the result is true.
  QRgb all = 0xffffffffu;
  int x = 0;
#ifdef __SSE2__
  __m128i all4 = _mm_set1_epi32(-1);
  for (; x + 4 <= n; x += 4) all4 = _mm_and_si128(all4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dots + x)));
  alignas(16) QRgb lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), all4);
  all = lanes[0] & lanes[1] & lanes[2] & lanes[3];
#endif
  for (; x < n; ++x) all &= dots[x];
  return qAlpha(all) == 255;
}

// Combines source dots with sheet dots as the painter's raster operations do: on the colour
// bits of the source premultiplied by its alpha, the sheet's dots staying opaque.
template <typename Op>
void CombineRows(QImage& sheet, const QImage& source, const QRect& area, QPoint origin) {
  // RGB32 counts as premultiplied too: it has no transparency to apply, so its rows need no alpha
  // test.
  const bool premultiplied = source.format() != QImage::Format_ARGB32;
  const int w = area.width();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* dots = reinterpret_cast<QRgb*>(sheet.scanLine(y)) + area.left();
    // Maps a sheet position to the source dot that lands there. With origin.x() at -5 and the area
    // starting at 0, reading starts at source dot 5.
    const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - origin.y())) + (area.left() - origin.x());
    int x = 0;
    if (premultiplied || Opaque(from, w)) {
      // Opaque rows, nearly all of them, four dots at a time.
#ifdef __SSE2__
      const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
      for (; x + 4 <= w; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(dots + x);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        // The operation also runs over the alpha bits, and XOR of two opaque dots would leave 0
        // there; the OR sets them back to 255.
        _mm_storeu_si128(at, _mm_or_si128(Op::Four(s, _mm_loadu_si128(at)), alpha));
      }
#endif
      for (; x < w; ++x) dots[x] = Op::One(from[x], dots[x]) | 0xff000000u;
      continue;
    }
    for (; x < w; ++x) {
      QRgb s = from[x];
      // Red 255 at alpha 128 enters the operation as 128. A fully transparent dot becomes 0, which
      // AND treats as black and XOR leaves without effect.
      if (qAlpha(s) != 255) s = qPremultiply(s);
      dots[x] = Op::One(s, dots[x]) | 0xff000000u;
    }
  }
}

}  // namespace

// Returns the part of the sheet that was drawn on, or an empty rectangle if the object falls
// outside it or has no image.
QRect PrintObjectOnSheet(const TThermalPrinter& printer, QImage& sheet, int moveX, int moveY, IThObjectModel& model) {
  TPlacedPicture placed = PlacedPicture(printer, moveX, moveY, model, false);
  // Clipping keeps the row and dot indexes of CombineRows inside the sheet, and inside the source
  // as well, since that path requires the image to be as large as its target.
  const QRect area = placed.Target.intersected(sheet.rect());
  if (area.isEmpty() || placed.Image.isNull()) return QRect();
  if (sheet.format() != QImage::Format_RGB32 || placed.Image.size() != placed.Target.size()) {
    // A picture to be stretched over its place: the painter's way.
    QPainter painter(&sheet);
    DrawOn(painter, model, placed.Image, placed.Target, true);
    return area;
  }
  QImage& source = placed.Image;
  // CombineRows reads each dot as 32 bits, so any other format, such as a one-bit image, has to be
  // converted first.
  if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32 &&
      source.format() != QImage::Format_ARGB32_Premultiplied)
    source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // AND applies unless the model sets another mode; codes without a case of their own end in AND
  // too.
  std::uint32_t copyMode = ropSrcAnd;
  model.SetCopyMode(copyMode);
  const QPoint origin = placed.Target.topLeft();
  switch (copyMode) {
    case ropDSxn:
      CombineRows<TXnor>(sheet, source, area, origin);
      break;
    case ropSrcInvert:
      CombineRows<TXor>(sheet, source, area, origin);
      break;
    case ropDSna:
      CombineRows<TAndNot>(sheet, source, area, origin);
      break;
    default:
      CombineRows<TAnd>(sheet, source, area, origin);
      break;
  }
  return area;
}

bool TThermalPrinter::PrintObject(QImage& bitmap, int moveX, int moveY, IThObjectModel& model) {
  QPainter painter(&bitmap);
  return DrawPrintObject(*this, painter, moveX, moveY, model, true);
}

bool TThermalPrinter::PrintObject(QPainter& canvas, int moveX, int moveY, IThObjectModel& model) {
  return DrawPrintObject(*this, canvas, moveX, moveY, model, false);
}

// Draws at the object's own place on the label; print direction and shifts play no part here.
bool TThermalPrinter::DrawObjectBitmap(QImage& target, IThObjectModel& model, double adpi, bool rotate, bool stretch) {
  QImage image = model.GetBitmap(adpi);
  if (rotate) image = Rotated(image, OrientationAngle(model));
  QPainter painter(&target);
  const QRect field(model.GetLeftDots(), model.GetTopDots(), model.GetWidthDots(), model.GetHeightDots());
  DrawOn(painter, model, image, field, stretch);
  return true;
}

// ---- bitmap and canvas forms ----

bool TThermalPrinter::PrintTextTT(TBitmap32Target, int, int, IThObjectModel&) { return true; }
// Of the three forms only this one draws; the other two return true and leave their target
// untouched.
bool TThermalPrinter::PrintTextTT(TBitmapTarget bitmap, int, int, IThObjectModel& model) {
  return DrawObjectBitmap(bitmap.Image, model, DPI(), true, true);
}
bool TThermalPrinter::PrintTextTT(QPainter&, int, int, IThObjectModel&) { return true; }

bool TThermalPrinter::PrintBitmapPicture(TBitmap32Target, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintBitmapPicture(TBitmapTarget bitmap, int, int, IThObjectModel& model) {
  // A picture's bitmap is already turned into its field (as its 32-bit one, which
  // PrintObject and the uploads take unturned too): turning it here would turn it twice.
  return DrawObjectBitmap(bitmap.Image, model, DPI(), false, true);
}
bool TThermalPrinter::PrintBitmapPicture(QPainter&, int, int, IThObjectModel&) { return true; }

bool TThermalPrinter::PrintRectangle(TBitmap32Target, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintRectangle(TBitmapTarget bitmap, int, int, IThObjectModel& model) {
  return DrawObjectBitmap(bitmap.Image, model, DPI(), false, true);
}
bool TThermalPrinter::PrintRectangle(QPainter&, int, int, IThObjectModel&) { return true; }

bool TThermalPrinter::PrintLine(TBitmap32Target, int, int, IThObjectModel&) { return true; }
// Drawn at its own size from the field's corner, without stretching, so the line's thickness in
// dots is not rescaled.
bool TThermalPrinter::PrintLine(TBitmapTarget bitmap, int, int, IThObjectModel& model) {
  return DrawObjectBitmap(bitmap.Image, model, DPIX(), false, false);
}
bool TThermalPrinter::PrintLine(QPainter&, int, int, IThObjectModel&) { return true; }

bool TThermalPrinter::PrintBarCode(TBitmap32Target, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintBarCode(TBitmapTarget, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintBarCode(QPainter&, int, int, IThObjectModel&) { return true; }

bool TThermalPrinter::PrintNumerator(TBitmapTarget bitmap, int, int, IThObjectModel& model) {
  return DrawObjectBitmap(bitmap.Image, model, DPI(), true, true);
}
