// How a TrueType text becomes pixels: plain text line by line with a font made for the
// target resolution (wrapped at the field's width or scaled to fill it), rich text laid out
// by QTextDocument at its true size at the target resolution.

#include "base/round_to_int.h"
#include "base/text_numbers.h"
#include "model/text_model.h"  // ColorFromTColor
#include "model/truetype/rtf_reader.h"
#include "model/truetype/text_tt_model.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

// Unhinted outlines keep their proportions at every resolution, so a text fills the same
// share of its field on the screen and on every printer.
void SetUnhinted(QFont& font) {
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
}

// Narrows or widens the characters so their average width is width pixels (0: the face's own).
void SetAverageCharWidth(QFont& font, int width) {
  font.setStretch(QFont::Unstretched);
  if (width <= 0) return;
  const double natural = QFontMetricsF(font).averageCharWidth();
  if (natural > 0) font.setStretch(std::clamp(Delphi::RoundToInt(100.0 * width / natural), 1, 4000));
}

// A font whose cell (ascent + descent) is cell pixels high.
void SetCellHeight(QFont& font, int cell) {
  cell = std::max(1, cell);
  font.setPixelSize(cell);
  const QFontMetricsF metrics(font);
  const double actual = metrics.ascent() + metrics.descent();
  if (actual > 0) font.setPixelSize(std::max(1, Delphi::RoundToInt(double(cell) * cell / actual)));
}

int LineWidth(const QFontMetrics& metrics, const QString& line) { return metrics.horizontalAdvance(line); }

// The line of greatest drawn width (the first of equal widths).
QString LongestLine(const QStringList& lines, const QFont& font) {
  const QFontMetrics metrics(font);
  QString longest;
  int best = -1;
  for (const QString& line : lines) {
    const int w = LineWidth(metrics, line);
    if (w > best) {
      best = w;
      longest = line;
    }
  }
  return longest;
}

}  // namespace

QFont TTextTTModel::CreateFontHandle(double scale, int width, int height, const QStringList& textLines,
                                     TTTResizing resizing) const {
  QFont font(InstalledFace(FFont.family()));
  SetUnhinted(font);
  font.setBold(FFont.bold());
  font.setItalic(FFont.italic());
  font.setUnderline(FFont.underline());
  font.setStrikeOut(FFont.strikeOut());
  const int lineCount = std::max<int>(1, static_cast<int>(textLines.size()));
  const int fixedWidth = Delphi::RoundToInt(scale * FCharWidth * 90.0 / 254.0);

  if (resizing != ttrTextToField) {
    const int pointPixels = Delphi::RoundToInt(FontPoints() * 96.0 / 72.0);
    font.setPixelSize(std::max(1, Delphi::RoundToInt(scale * pointPixels)));
    SetAverageCharWidth(font, fixedWidth);
    return font;
  }

  // Text to field: start from a cell of the field's height per line and the width that puts
  // the longest line across the field, then step one unit at a time.
  int cell = std::max(1, Delphi::RoundToInt(double(height) / lineCount));
  SetCellHeight(font, cell);
  const QString longest = LongestLine(textLines, font);
  int charWidth =
      FPreserveRatio ? fixedWidth : (longest.isEmpty() ? width : Delphi::RoundToInt(double(width) / longest.size()));
  SetAverageCharWidth(font, charWidth);
  const auto measure = [&](int& w, int& t) {
    const QFontMetrics metrics(font);
    w = LineWidth(metrics, LongestLine(textLines, font));
    t = metrics.height() * lineCount;
  };
  int w = 0, t = 0;
  measure(w, t);
  if (w <= 0) return font;
  const auto apply = [&] {
    SetCellHeight(font, cell);
    SetAverageCharWidth(font, FPreserveRatio ? 0 : charWidth);
    measure(w, t);
  };
  // Bounded: each step changes a size by one pixel, and no size passes the field's extent.
  const int limit = 4 * (width + height) + 16;
  for (int i = 0; i < limit && w < width && t < height; ++i) {
    if (FPreserveRatio || charWidth <= 0)
      ++cell;
    else
      ++charWidth;
    apply();
  }
  for (int i = 0; i < limit && (w > width || t > height); ++i) {
    const bool heightOnly = width >= w && height < t;
    if (FPreserveRatio || heightOnly || charWidth <= 1) {
      if (cell <= 1) break;
      --cell;
    } else {
      --charWidth;
    }
    apply();
  }
  return font;
}

QStringList TTextTTModel::WrapTextLines(const QFont& font, int width, const QStringList& lines) const {
  const QFontMetrics metrics(font);
  QStringList out;
  for (const QString& line : lines) {
    if (line.isEmpty()) {
      out << QString();
      continue;
    }
    int pos = 0;
    const int length = static_cast<int>(line.size());
    while (pos < length) {
      QString piece;
      int lastBlank = -1;
      while (pos < length) {
        const QChar c = line.at(pos++);
        piece += c;
        if (c == u' ') lastBlank = static_cast<int>(piece.size()) - 1;
        if (LineWidth(metrics, piece) <= width) continue;
        // The character overflowed: cut before the last blank, or keep the overflowing
        // character when the piece has no blank to break at.
        if (lastBlank > 0) {
          pos -= static_cast<int>(piece.size()) - lastBlank - 1;
          piece.truncate(lastBlank);
        }
        break;
      }
      out << piece;
    }
  }
  return out;
}

void TTextTTModel::PaintText(QImage& target, int width, int height, double scale) {
  if (target.isNull()) return;
  if (GetParser()) ParseValue();
  QStringList lines = FWLines;
  if (FWordBreak) lines = WrapTextLines(CreateFontHandle(scale, width, height, lines, ttrNone), width, lines);
  const QFont font = CreateFontHandle(scale, width, height, lines, FTextResizing);
  const QFontMetrics metrics(font);

  QPainter painter(&target);
  painter.fillRect(QRect(0, 0, width, height), Qt::white);
  painter.setPen(ColorFromTColor(GetColor()));
  painter.setFont(font);

  int shiftX = 0, dropY = 0;
  if (FCharOrientation != 0) {
    shiftX = Delphi::RoundToInt(0.75 * metrics.height());
    dropY = Delphi::RoundToInt(metrics.averageCharWidth());
  }
  const int h = metrics.height();
  int y = 0;
  if (FVJust == vjCenter) y = std::max(0, (height - h * static_cast<int>(lines.size())) / 2);
  if (GetIsCounter() && !lines.isEmpty()) {
    const QString filling = GetFillingZero();
    lines[0] = ReplaceLeadingZeros(lines[0], filling.isEmpty() ? QChar(u' ') : filling.at(0));
  }
  const int step = Delphi::RoundToInt(h * FLineSpacing / 100.0);
  y -= Delphi::RoundToInt(h - h * FLineSpacing / 100.0);
  for (const QString& line : lines) {
    const int lineWidth = LineWidth(metrics, line);
    int x = 0;
    if (FJust == tjCenter)
      x = width / 2 - lineWidth / 2;
    else if (FJust == tjRight)
      x = width - lineWidth;
    if (FCharOrientation == 0) {
      painter.drawText(QPoint(x, y + metrics.ascent()), line);
    } else {
      // Each character turns on its own; the line stays horizontal.
      int cx = x - shiftX;
      for (const QChar c : line) {
        painter.save();
        painter.translate(cx, y + dropY + metrics.ascent());
        painter.rotate(-FCharOrientation / 10.0);
        painter.drawText(QPoint(0, 0), QString(c));
        painter.restore();
        cx += metrics.horizontalAdvance(c);
      }
    }
    y += step;
  }
}

void TTextTTModel::LayOutRichText(QTextDocument& document, const QString& rtf, double dpi, const QString& face,
                                  int lineSpacing, std::optional<QColor> ink) {
  ReadRtf(rtf, document);
  document.setDocumentMargin(0);
  // Every character's size in pixels of the target, its face the installed one; the line
  // spacing of the whole text is the object's, whatever the paragraphs say. The fragments
  // are collected first: changing a format merges and splits them.
  struct TRun {
    int Position;
    int Length;
    QTextCharFormat Format;
  };
  QVector<TRun> runs;
  QVector<int> blocks;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    blocks << block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it)
      runs << TRun{it.fragment().position(), it.fragment().length(), it.fragment().charFormat()};
  }
  QTextCursor cursor(&document);
  for (TRun& run : runs) {
    QTextCharFormat& format = run.Format;
    const double points = format.fontPointSize() > 0 ? format.fontPointSize() : 12.0;
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    format.setFontFamilies({InstalledFace(families.value(0, face))});
    format.clearProperty(QTextFormat::FontPointSize);
    format.setProperty(QTextFormat::FontPixelSize, std::max(1, Delphi::RoundToInt(points * dpi / 72.0)));
    format.setFontHintingPreference(QFont::PreferNoHinting);
    if (ink) format.setForeground(*ink);
    cursor.setPosition(run.Position);
    cursor.setPosition(run.Position + run.Length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(format);
  }
  for (const int position : blocks) {
    cursor.setPosition(position);
    QTextBlockFormat spacing = cursor.blockFormat();
    spacing.setLineHeight(lineSpacing > 0 ? lineSpacing : 100, QTextBlockFormat::ProportionalHeight);
    spacing.setBottomMargin(0);
    cursor.setBlockFormat(spacing);
  }
}

QSize TTextTTModel::RichTextExtent(const QString& rtf, const QString& face, int lineSpacing, int widthLimit) {
  // At 254 dots per inch a pixel is a tenth of a millimetre.
  QTextDocument document;
  LayOutRichText(document, rtf, 254.0, face, lineSpacing, std::nullopt);
  int width = static_cast<int>(std::ceil(document.idealWidth()));
  if (widthLimit > 0 && width > widthLimit) width = widthLimit;
  document.setTextWidth(std::max(1, width));
  // Down to the last paragraph that holds text: the empty one a closing \par leaves shows
  // nothing.
  QTextBlock last = document.lastBlock();
  while (last.isValid() && last.length() <= 1 && last.previous().isValid()) last = last.previous();
  const double bottom = document.documentLayout()->blockBoundingRect(last).bottom();
  return {width, static_cast<int>(std::ceil(bottom))};
}

void TTextTTModel::PaintRTF(QImage& bitmap, double printerDPI, double screenDPI, double factorMaxTextWidth) {
  if (bitmap.isNull()) return;
  (void)screenDPI;  // the text is laid out at its true size at the printer's resolution
  QTextDocument document;
  LayOutRichText(document, FRTF, printerDPI, FFont.family(), FLineSpacing,
                 GetColor() != 0 ? std::optional<QColor>(ColorFromTColor(GetColor())) : std::nullopt);
  document.setTextWidth(bitmap.width() * factorMaxTextWidth);
  QPainter painter(&bitmap);
  document.drawContents(&painter, QRectF(0, 0, bitmap.width(), bitmap.height()));
}

void TTextTTModel::JustifyText(QPainter& canvas) {
  // The lines at the left edge, each broken into pieces no wider than the object at 8 pixels
  // per millimetre, one piece per row.
  const int maxWidth = Delphi::RoundToInt(GetWidthMM() * 8 / 10.0);
  const QFontMetrics metrics(canvas.font());
  int y = 0;
  for (const QString& line : FWLines) {
    QString piece;
    for (const QChar c : line) {
      if (!piece.isEmpty() && metrics.horizontalAdvance(piece + c) > maxWidth) {
        canvas.drawText(QPoint(0, y + metrics.ascent()), piece);
        y += metrics.height();
        piece.clear();
      }
      piece += c;
    }
    canvas.drawText(QPoint(0, y + metrics.ascent()), piece);
    y += metrics.height();
  }
}

QImage TTextTTModel::Render(double adpi, QImage image) {
  if (image.isNull()) return image;
  if (FIsRTF)
    PaintRTF(image, adpi, 96.0, 1.0);
  else
    PaintText(image, image.width(), image.height(), adpi / WidthCorrection());
  if (GetMirror()) image = image.mirrored(true, false);
  return image;
}

QImage TTextTTModel::GetBitmap(double adpi) {
  QImage image = Render(adpi, CreateImageBitmap32(adpi));
  if (image.isNull()) return image;
  // One bit per pixel: every pixel darker than mid grey is the text; the palette gives the
  // text the object's colour.
  QImage mono = image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  const QRgb ink = ColorFromTColor(GetColor()).rgb();
  // convertToFormat picks the palette order itself: put white and the ink in their places.
  QVector<QRgb> table = mono.colorTable();
  for (QRgb& entry : table) entry = qGray(entry) < 128 ? ink : qRgb(255, 255, 255);
  mono.setColorTable(table);
  return mono;
}

QImage TTextTTModel::GetBitmap32(double adpi, bool) { return Render(adpi, CreateImageBitmap32(adpi)); }
