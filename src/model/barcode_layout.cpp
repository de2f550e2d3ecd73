/*
 * Paints encoded symbols into ARGB32 pictures. Bars or modules first go into a small work image,
 * which DrawStretched brings to the requested size over white; a readable text line is drawn after
 * the bars. The bitmap arguments are outputs: whatever they held is replaced. DrawRFID paints text
 * alone and sizes the picture by it.
 */
#include "model/barcode_layout.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "base/round_to_int.h"

namespace BarcodeLayout {

namespace {

// A work image with only its height set, for the painters that size the width themselves.
QImage WorkOfHeight(int height) { return QImage(1, std::max(height, 1), QImage::Format_Mono); }

// TextDontClip lets a digit run past its rectangle, which matters where the caller's margin has
// shrunk to one pixel.
void DrawCentred(QPainter& painter, const QFont& font, const QRect& rect, const QString& text,
                 Qt::Alignment horizontal = Qt::AlignHCenter) {
  painter.setFont(font);
  painter.drawText(rect, int(horizontal | Qt::AlignTop) | Qt::TextDontClip, text);
}

}  // namespace

QFont ArialOfPoints(int points) {
  QFont font(QStringLiteral("Arial"));
  // Points become pixels at 96 per inch, so 9 points give 12 pixels whatever the device. The floor
  // of 1 is needed because Qt rejects a pixel size of zero.
  font.setPixelSize(std::max(1, Delphi::RoundToInt(points * 96.0 / 72.0)));
  return font;
}

QImage WhiteImage(int width, int height) {
  // A zero or negative side becomes 1, since a null image cannot be painted on.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

void DrawStretched(QPainter& painter, const QRect& target, const QImage& work) {
  if (target.width() <= 0 || target.height() <= 0 || work.isNull()) return;
  const QImage source = work.convertToFormat(QImage::Format_ARGB32);
  // Nothing to stretch: the opaque dots are copied row by row, as the painter would put them,
  // without its scaling path.
  if (target.size() == source.size() && painter.device() && painter.device()->devType() == QInternal::Image &&
      painter.transform().isIdentity() && !painter.hasClipping()) {
    auto* image = static_cast<QImage*>(painter.device());
    if (image->format() == QImage::Format_ARGB32 && image->rect().contains(target)) {
      // Both images are ARGB32 here, four bytes a dot, and the target lies wholly inside the
      // device image, so each row copy stays within its scan line.
      const qsizetype bytes = qsizetype(target.width()) * 4;
      for (int y = 0; y < target.height(); ++y)
        std::memcpy(image->scanLine(target.top() + y) + qsizetype(target.left()) * 4, source.constScanLine(y),
                    size_t(bytes));
      return;
    }
  }
  // Qt's painter hands a picture of more than about a hundred rows to its worker threads, and
  // waking them costs more than stretching a barcode. Clipped to bands of fewer rows it draws
  // the same dots (a dot's place in the picture follows from its place on the device alone) on
  // this thread.
  constexpr int kBandRows = 64;
  if (target.height() <= kBandRows) {
    painter.drawImage(target, source);
    return;
  }
  // A target of 150 rows from 0 is drawn in bands starting at 0, 64 and 128. Each pass draws the
  // full target, so the scaling is the same in every band.
  for (int top = target.top(); top <= target.bottom(); top += kBandRows) {
    // Without save and restore the clips would intersect each other and the second band would come
    // out empty.
    painter.save();
    painter.setClipRect(QRect(target.left(), top, target.width(), kBandRows), Qt::IntersectClip);
    painter.drawImage(target, source);
    painter.restore();
  }
}

// Lays out bars and digits for the EAN and UPC kinds. The two add-on kinds carry their text above
// the bars and return early; the others set digit groups into the foot of the bars.
void DrawEANFamily(QImage& bitmap, TBarcodes kind, const TEncodedSymbol& symbol, const QString& text, TBarsLayout l) {
  const double n = l.N, z = l.Z;
  const int width = l.Width;
  const QFont font = ArialOfPoints(Delphi::RoundToInt(9 * n * z));
  const int h = l.HumanReadable ? QFontMetrics(font).height() : 0;
  // The picture grows to at least one text line, so the bar heights computed below do not go
  // negative.
  const int height = l.HumanReadable && l.Height < h ? h : l.Height;
  bitmap = WhiteImage(width, height);
  QPainter painter(&bitmap);
  painter.setPen(Qt::black);

  if (kind == bcEAN2 || kind == bcEAN5) {
    QImage work = WorkOfHeight(height - h);
    PaintSymbolBars(work, symbol, l.Narrow, l.Narrow, 0);
    DrawStretched(painter, QRect(0, h, width, height - h), work);
    if (l.HumanReadable) DrawCentred(painter, font, QRect(0, 0, width, h + 1), text, Qt::AlignRight);
    return;
  }

  // With height 100 and h 20 the bars take rows 0 to 89 and the digits start at row 81, so the two
  // overlap by nine rows.
  QImage work = WorkOfHeight(height - h / 2);
  PaintSymbolBars(work, symbol, l.Narrow, l.Narrow, h / 2);
  // PaintSymbolBars has set the work image's width by now: 190 pixels at a Narrow of 2 are 95
  // modules. Narrow must not be zero.
  const int modules = work.width() / l.Narrow;
  // Width left beside the bars for the outer digits. For width 115, 95 modules and n * z of 1 it
  // is 20: all on the left for EAN-13, 10 on each side for UPC-A.
  const int spare = std::max(0, width - Delphi::RoundToInt(modules * n * z));
  int left = 0;
  int right = 0;
  if (kind == bcEAN13 || kind == bcEAN13Var) left = spare;
  if (kind == bcUPCA || kind == bcUPCE) left = right = spare / 2;
  DrawStretched(painter, QRect(left, 0, width - left - right, height - h / 2), work);
  if (!l.HumanReadable) return;

  const QFont small = ArialOfPoints(Delphi::RoundToInt(7 * n * z));
  const int top = height - h + 1;
  const int unit = Delphi::RoundToInt(n * z);
  // Centres count characters of text, starting at from, between the columns lo and hi.
  auto group = [&](int from, int count, int lo, int hi) {
    DrawCentred(painter, font, QRect(lo, top, std::max(hi - lo, 1), h), text.mid(from, count));
  };
  switch (kind) {
    case bcEAN8: {
      const int x = width / 2;
      // With width 67 and n * z of 1 the centre is 33, and the groups span 3 to 31 and 35 to 63.
      group(0, 4, x - Delphi::RoundToInt(30 * n * z), x - 2 * unit);
      group(4, 4, x + 2 * unit, x + Delphi::RoundToInt(30 * n * z));
      break;
    }
    case bcUPCA: {
      const int x = width / 2;
      DrawCentred(painter, small, QRect(0, top, std::max(left, 1), h), text.left(1), Qt::AlignLeft);
      DrawCentred(painter, small, QRect(width - right, top, std::max(right, 1), h), text.right(1), Qt::AlignRight);
      // Characters 1 to 5 and 6 to 10 go under the halves; the first and last stand in the side
      // margins.
      group(1, 5, x - Delphi::RoundToInt(37 * n * z), x - 2 * unit);
      group(6, 5, x + 2 * unit, x + Delphi::RoundToInt(37 * n * z));
      break;
    }
    case bcUPCE:
      // UPC-E carries its six digits in one run between the number system and check digit.
      DrawCentred(painter, small, QRect(0, top, std::max(left, 1), h), text.left(1), Qt::AlignLeft);
      DrawCentred(painter, small, QRect(width - right, top, std::max(right, 1), h), text.right(1), Qt::AlignRight);
      group(1, 6, left + 3 * unit, width - right - 6 * unit);
      break;
    default: {
      // The centre moves by half the left margin to stay in the middle of the bars: width 115 and
      // left 20 give 57 + 10 = 67.
      const int x = width / 2 + Delphi::RoundToInt(left / 2.0);
      DrawCentred(painter, font, QRect(0, top, std::max(left, 1), h), text.left(1));
      group(1, 6, x - Delphi::RoundToInt(44 * n * z), x - 2 * unit);
      group(7, 6, x + 2 * unit, x + Delphi::RoundToInt(44 * n * z));
      break;
    }
  }
}

void DrawLinear(QImage& bitmap, const TEncodedSymbol& symbol, const QString& readable, const QFont& font,
                TBarsLayout l) {
  const int h = l.HumanReadable ? QFontMetrics(font).height() : 0;
  // The text line is taken off the bars' height. If it leaves nothing, DrawStretched returns
  // without drawing and only the text appears.
  QImage work = WorkOfHeight(l.Height - h);
  PaintSymbolBars(work, symbol, l.Narrow, l.Wide, 0);
  bitmap = WhiteImage(l.Width, l.Height);
  QPainter painter(&bitmap);
  DrawStretched(painter, QRect(0, 0, l.Width, l.Height - h), work);
  if (l.HumanReadable) {
    painter.setPen(Qt::black);
    DrawCentred(painter, font, QRect(0, l.Height - h, l.Width, h), readable);
  }
}

QImage StretchOverWhite(const QImage& work, int width, int height) {
  QImage bitmap = WhiteImage(width, height);
  {
    // The block ends the painter before the image is returned. A null work image leaves the result
    // plain white.
    QPainter painter(&bitmap);
    DrawStretched(painter, bitmap.rect(), work);
  }
  return bitmap;
}

void DrawModules(QImage& bitmap, const TBitMatrix& modules, int moduleWidth, int moduleHeight, int width, int height) {
  bitmap = StretchOverWhite(PaintSymbolModules(modules, moduleWidth, moduleHeight), width, height);
}

void DrawRFID(QImage& bitmap, const QString& text, double z) {
  const QFont font = ArialOfPoints(Delphi::RoundToInt(9 * z));
  const QFontMetrics metrics(font);
  bitmap = WhiteImage(metrics.horizontalAdvance(text), metrics.height());
  QPainter painter(&bitmap);
  painter.setPen(Qt::black);
  painter.setFont(font);
  // This drawText overload takes the baseline, so the ascent is added to keep the glyph tops
  // inside the picture.
  painter.drawText(QPointF(0, metrics.ascent()), text);
}

}  // namespace BarcodeLayout
