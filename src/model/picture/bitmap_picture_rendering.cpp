// The picture object drawn at a resolution: fitted or scaled into its field, anchored, turned,
// mirrored and reduced to black and white on labels printed without colour.
#include "model/picture/bitmap_picture_model.h"

#include "app/bitmap_rotation.h"
#include "base/round_to_int.h"
#include "base/resolutions.h"
#include "model/label_context.h"
#include "model/picture/dithering.h"
#include "model/picture/pictogram_symbols.h"

#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>

namespace {

// One bit per pixel, white 0 and black 1: the form the base class's bitmaps take.
QImage ToMono(const QImage& picture) {
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  QImage mono(source.size(), QImage::Format_Mono);
  if (mono.isNull()) return mono;
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  // A new QImage holds undefined bits and the loop sets black ones only, so white is laid first.
  // The leftmost pixel is the top bit of its byte: x = 10 lands in byte 1 with mask 0x20.
  mono.fill(0);
  // Bits set in the packed rows: QImage::setPixel for each dot cost more than the rest.
  for (int y = 0; y < source.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    uchar* bits = mono.scanLine(y);
    for (int x = 0; x < source.width(); ++x)
      if (qGray(line[x]) < 128) bits[x >> 3] |= uchar(0x80u >> (x & 7));
  }
  return mono;
}

// Stretches the picture over rect. Transparent pixels leave what the target already holds, so the
// target must be filled before.
void DrawInto(QImage& target, const QRect& rect, const QImage& picture, bool smooth) {
  if (picture.isNull() || rect.isEmpty()) return;
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  painter.drawImage(rect, picture);
}
}  // namespace

// Gives the top-left corner for a w × h picture; one larger than the field gets a negative offset
// under a centred or far anchor, and the painter cuts the overhang. halvesApart decides how odd
// sizes round: for a field of 100 and w = 51, 50 - 25 gives 25, whereas 49 / 2 gives 24.
QPoint TBitmapPictureModel::AnchoredOffset(TGraphicsAnchor anchor, int fieldWidth, int fieldHeight, int w, int h,
                                           bool halvesApart) {
  const int middleX = halvesApart ? fieldWidth / 2 - w / 2 : (fieldWidth - w) / 2;
  const int middleY = halvesApart ? fieldHeight / 2 - h / 2 : (fieldHeight - h) / 2;
  int x = 0, y = 0;
  switch (anchor) {
    case gaTop:
    case gaCenter:
    case gaBottom:
      x = middleX;
      break;
    case gaTopRight:
    case gaRight:
    case gaBottomRight:
      x = fieldWidth - w;
      break;
    default:
      break;
  }
  switch (anchor) {
    case gaLeft:
    case gaCenter:
    case gaRight:
      y = middleY;
      break;
    case gaBottomLeft:
    case gaBottom:
    case gaBottomRight:
      y = fieldHeight - h;
      break;
    default:
      break;
  }
  return QPoint(x, y);
}

// Follows an anchor through a counterclockwise turn: the top left goes to the bottom left after 90
// degrees. The table is indexed by the anchor's ordinal, so its rows must keep the order of
// TGraphicsAnchor.
TGraphicsAnchor TBitmapPictureModel::RotatedAnchor(TGraphicsAnchor anchor, int angle) {
  // Rows: the anchor; columns: after 90, 180 and 270 degrees.
  static constexpr TGraphicsAnchor table[9][3] = {
      {gaBottomLeft, gaBottomRight, gaTopRight},  // gaTopLeft
      {gaLeft, gaBottom, gaRight},                // gaTop
      {gaTopLeft, gaBottomLeft, gaBottomRight},   // gaTopRight
      {gaBottom, gaRight, gaTop},                 // gaLeft
      {gaCenter, gaCenter, gaCenter},             // gaCenter
      {gaTop, gaLeft, gaBottom},                  // gaRight
      {gaBottomRight, gaTopRight, gaTopLeft},     // gaBottomLeft
      {gaRight, gaTop, gaLeft},                   // gaBottom
      {gaTopRight, gaTopLeft, gaBottomLeft},      // gaBottomRight
  };
  // Angles other than these three, 0 and -90 included, leave the anchor as it was.
  const int column = angle == 90 ? 0 : angle == 180 ? 1 : angle == 270 ? 2 : -1;
  if (column < 0 || anchor < gaTopLeft || anchor > gaBottomRight) return anchor;
  return table[anchor][column];
}

// Works on the ordinal: 1 gives 0 degrees, 2 gives 90. A value outside fo0 to fo270 counts as
// upright.
int TBitmapPictureModel::OrientationAngle() const {
  const TFontOrientation orientation = GetOrientation();
  return orientation >= fo0 && orientation <= fo270 ? (static_cast<int>(orientation) - 1) * 90 : 0;
}

// Supplies GetBitmap32 with the source at its own size. The reduction is kept and found again by
// the source's cacheKey, which changes when the image is altered, and by the dithering mode. A
// pf1bit picture passes by the stored drawing, which may be a reduction made under another pixel
// format.
QImage TBitmapPictureModel::DrawingBitmap() {
  if (LabelHasColor()) return FOrgBitmap;
  if (!FDrawingCache.Drawing.isNull() && FDrawingCache.SourceKey == FOrgBitmap.cacheKey() &&
      FDrawingCache.Dithering == FDithering && FPixelFormat != pf1bit)
    return FDrawingCache.Drawing;
  QImage drawing = ReducedDrawingBitmap();
  FDrawingCache = {FOrgBitmap.cacheKey(), FDithering, drawing};
  return drawing;
}

QImage TBitmapPictureModel::ReducedDrawingBitmap() {
  QElapsedTimer timer;
  timer.start();
  bool monochrome = FPixelFormat == pf1bit;
  if (!monochrome) {
    monochrome = IsBlackAndWhite(FOrgBitmap);
    // restart returns the time of the scan and begins anew, so the second log entry covers the
    // reduction alone.
    SaveToErrorLog(GetObjectName() + QStringLiteral(" bitmap IsMonochrome: ") + QString::number(timer.restart()));
  }
  if (monochrome) return FOrgBitmap;
  QImage reduced = ReduceToBlackAndWhite(FOrgBitmap, FDithering);
  SaveToErrorLog(GetObjectName() + QStringLiteral(" bitmap ReduceColors32: ") + QString::number(timer.elapsed()));
  return reduced;
}

QImage TBitmapPictureModel::GetBitmap(double adpi) {
  const bool colour = LabelHasColor();
  if (FIsPictogram) {
    const QImage field = CreateImageBitmap(adpi, QImage::Format_Mono);
    const QImage drawn = PictogramSet()->GetBitmap(FBitmapFilename, field.width(), field.height(), QImage::Format_Mono);
    return drawn.isNull() ? field : drawn;
  }
  // The field before the turn: the picture is drawn upright and the whole field turned after.
  const int angle = OrientationAngle();
  int resultWidth = MMtoDots(GetWidthMM(), adpi);
  int resultHeight = MMtoDots(GetHeightMM(), adpi);
  // A field of 400 × 200 dots turned by 90 degrees is drawn as 200 × 400, and the turn brings it
  // back to 400 × 200.
  if (angle == 90 || angle == 270) std::swap(resultWidth, resultHeight);
  if (resultWidth <= 0 || resultHeight <= 0) return QImage();  // no field
  QImage result(resultWidth, resultHeight, QImage::Format_ARGB32);
  result.fill(Qt::white);
  QRect target = result.rect();
  const int sourceWidth = FOrgBitmap.width();
  const int sourceHeight = FOrgBitmap.height();
  // Natural sizes are in tenths of a millimetre. Take an 800 × 400 picture at 8 dots per
  // millimetre, so 1000 × 500, in an upright field of 500 × 200, or 400 × 160 dots. The width is
  // too large, so h becomes 400 / 2 = 200 and the height is measured again as 250; that exceeds
  // 200, so h drops to 160 and w to 320. Centred, it starts at x = 40.
  if (FKeepSize && FKeepAspectRatio && sourceWidth > 0 && sourceHeight > 0) {
    const double dotsPerMM = GetDotsPerMM();
    const int naturalWidth = Delphi::RoundToInt(sourceWidth * 10 / dotsPerMM);
    int naturalHeight = Delphi::RoundToInt(sourceHeight * 10 / dotsPerMM);
    const double ratio = double(sourceWidth) / sourceHeight;
    int w = result.width(), h = result.height();
    bool sized = false;
    if (naturalWidth > GetWidthMM()) {
      h = Delphi::RoundToInt(result.width() / ratio);
      naturalHeight = Delphi::RoundToInt(h * 10 / dotsPerMM);
      sized = true;
    }
    if (naturalHeight > GetHeightMM()) {
      h = result.height();
      w = Delphi::RoundToInt(result.height() * ratio);
      sized = true;
    }
    // A picture whose natural size fits the field fills the field, as in the other cases.
    if (sized) target = QRect(AnchoredOffset(FGraphicsAnchor, result.width(), result.height(), w, h), QSize(w, h));
  }
  if (!FOrgBitmap.isNull() && !target.isEmpty()) {
    // Scaling comes before the reduction so that the error is spread over the final dots; a
    // dithered pattern scaled afterwards would lose or repeat dots. Taking the nearest pixel adds
    // no greys, which lets a pf1bit picture skip the reduction.
    QImage temporary = FOrgBitmap.scaled(target.size(), Qt::IgnoreAspectRatio,
                                         colour ? Qt::SmoothTransformation : Qt::FastTransformation);
    if (!colour && FPixelFormat != pf1bit) temporary = ReduceToBlackAndWhite(temporary, FDithering);
    DrawInto(result, target, temporary, false);
  }
  // Mirroring after the turn flips left and right as seen on the label; before a turn of 90
  // degrees it would come out as a flip of top and bottom.
  if (angle != 0) result = RotateBitmap32(result, colour, angle);
  if (GetMirror()) result = result.mirrored(true, false);
  return colour ? result : ToMono(result);
}

// Unlike GetBitmap, this reduces and turns the source at its own size and scales last.
// CalculateScales has to run before w and h are worked out, so a call can change the model's
// scales.
QImage TBitmapPictureModel::GetBitmap32(double adpi, bool) {
  if (FIsPictogram) {
    int width = MMtoDots(GetWidthMM(), adpi);
    int height = MMtoDots(GetHeightMM(), adpi);
    if (GetPaintHorizontally() && (GetOrientation() == fo90 || GetOrientation() == fo270)) std::swap(width, height);
    const QImage drawn = PictogramSet()->GetBitmap(FBitmapFilename, width, height, QImage::Format_Mono);
    if (!drawn.isNull()) return drawn.convertToFormat(QImage::Format_ARGB32);
    if (width <= 0 || height <= 0) return QImage();
    QImage blank(width, height, QImage::Format_ARGB32);  // a key the set lacks: an empty picture
    blank.fill(Qt::white);
    return blank;
  }
  if (MMtoDots(GetWidthMM(), adpi) <= 0 || MMtoDots(GetHeightMM(), adpi) <= 0) return QImage();  // no field
  QImage result = CreateImageBitmap32(adpi);
  QImage drawing = DrawingBitmap();
  const bool colour = LabelHasColor();
  drawing = RotateBitmap32(drawing, colour, OrientationAngle());
  if (GetMirror()) drawing = drawing.mirrored(true, false);
  CalculateScales();
  if (drawing.isNull() || drawing.width() == 0 || drawing.height() == 0) return result;
  // Scaling a black-and-white picture takes the nearest pixel, so it stays black and white.
  const bool smooth = colour;
  if (FFitFieldToGraphics) {
    DrawInto(result, result.rect(), drawing, smooth);
    return result;
  }
  // Scales are hundredths of a percent. A drawing 200 wide with FScaleX 5000, shown at twice the
  // printer's resolution, gets 200 * 2 * 5000 / 10000 = 200 dots.
  const double ratio = adpi / PrinterDPI();
  const int w = Delphi::RoundToInt(drawing.width() * ratio * FScaleX / 10000.0);
  const int h = Delphi::RoundToInt(drawing.height() * ratio * FScaleY / 10000.0);
  // Free scales or a kept ratio may leave part of the field empty, so the picture is anchored; a
  // fit without the ratio fills the field outright.
  if (!FFitGraphicsToField || FKeepAspectRatio) {
    const QPoint at = AnchoredOffset(FGraphicsAnchor, result.width(), result.height(), w, h, true);
    DrawInto(result, QRect(at, QSize(w, h)), drawing, smooth);
  } else {
    DrawInto(result, result.rect(), drawing, smooth);
  }
  return result;
}

void TBitmapPictureModel::CalculateScales() {
  if (!FFitGraphicsToField && !FFitFieldToGraphics) return;
  const bool upright = GetOrientation() == fo0 || GetOrientation() == fo180;
  // With the picture on its side, its height runs along the field's width.
  const int alongWidth = upright ? FOrgBitmap.width() : FOrgBitmap.height();
  const int alongHeight = upright ? FOrgBitmap.height() : FOrgBitmap.width();
  // An empty picture has no scale to fit: the scales stay as they are.
  if (alongWidth <= 0 || alongHeight <= 0) return;
  const double dotsPerMM = GetDotsPerMM();
  // At 8 dots per millimetre a field 500 wide has 400 dots, so 800 pixels give sX = 50 percent; a
  // height of 200 against 400 pixels gives sY = 40. Keeping the ratio takes the smaller, since the
  // larger would overrun the field, and stores 4000 in both.
  const double sX = dotsPerMM * (GetWidthMM() / 10.0) * 100.0 / alongWidth;
  const double sY = dotsPerMM * (GetHeightMM() / 10.0) * 100.0 / alongHeight;
  if (FKeepAspectRatio) {
    const int both = Delphi::RoundToInt(std::min(sX, sY) * 100.0);
    SetScaleX(both);
    SetScaleY(both);
  } else {
    SetScaleX(Delphi::RoundToInt(sX * 100.0));
    SetScaleY(Delphi::RoundToInt(sY * 100.0));
  }
}

// Resamples from a kept origin, not from the last result, so repeated changes do not add up losses
// and a return to the first resolution restores its bitmap exactly. The key tells whether the
// working bitmap is still the one the last call stored; if not, it becomes the new origin, taken
// to be at oldDPI.
void TBitmapPictureModel::ChangeDPI(TDPI oldDPI, TDPI newDPI) {
  const double factor = NominalDPIOfClass(newDPI) / NominalDPIOfClass(oldDPI);
  // The working bitmap holds one pixel per printer dot: it follows the resolution, so that its
  // size in millimetres (CalcNewSize, the label files) stays what is printed. The source
  // bitmap, which the printer gets, is never touched.
  const QImage work = GetFBitmap();
  if (factor != 1.0 && !work.isNull()) {
    if (FWorkOrigin.Bitmap.isNull() || work.cacheKey() != FWorkOrigin.ResampledKey) FWorkOrigin = {work, oldDPI, 0};
    const QImage& origin = FWorkOrigin.Bitmap;
    const double fromOrigin = NominalDPIOfClass(newDPI) / NominalDPIOfClass(FWorkOrigin.DPI);
    if (fromOrigin == 1.0) {
      SetFBitmap(origin);
    } else {
      // A tiny picture must not vanish: 1 pixel at a factor of 1/3 rounds to 0 and is held at 1.
      const QSize size(std::max(1, Delphi::RoundToInt(origin.width() * fromOrigin)),
                       std::max(1, Delphi::RoundToInt(origin.height() * fromOrigin)));
      SetFBitmap(origin.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    FWorkOrigin.ResampledKey = GetFBitmap().cacheKey();
  }
  // A fitted picture takes its scales from its field, which keeps its millimetres.
  if (FFitGraphicsToField || FFitFieldToGraphics) return;
  // A source pixel must cover more dots at a higher resolution to keep its millimetres: twice the
  // resolution turns 10000 into 20000.
  SetScaleX(Delphi::RoundToInt(FScaleX * factor));
  SetScaleY(Delphi::RoundToInt(FScaleY * factor));
}

// The anchor turns with the object, so the picture stays at the same corner of its turned field.
void TBitmapPictureModel::Rotate(int angle, int labelWidth, int labelHeight) {
  FGraphicsAnchor = RotatedAnchor(FGraphicsAnchor, angle);
  TThObjectModel::Rotate(angle, labelWidth, labelHeight);
}
