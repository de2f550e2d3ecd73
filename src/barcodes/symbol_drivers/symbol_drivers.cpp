#include "barcodes/symbol_drivers/symbol_drivers.h"

#include <QPainter>
#include <memory>

#include "barcodes/databar/rss_expanded.h"
#include "barcodes/databar/rss_limited.h"
#include "barcodes/pdf417/text_compaction.h"
#include "barcodes/symbol_drivers/driver_text.h"

namespace {
TPDF417 MakePDF417(const QString& text, const TPDF417Settings& s) {
  TPDF417 p;
  p.LeftMargin = 0;
  p.TopMargin = 0;
  p.BarHeightPixels = s.RowHeight;
  p.BarWidthPixels = s.ModuleWidth;
  p.PDFColumns = s.Columns;
  p.PDFRows = s.Rows;
  p.PDFTruncated = s.Truncated;
  p.Code = DriverText::NumericMnemonicsToChars(text);
  p.PDFMode = s.Mode;
  p.PDFECLevel = s.ECLevel;
  p.resetMacroPDF();
  p.Encode();
  return p;
}

std::unique_ptr<TJ4LRSS> MakeDatabar(const QString& text, int type, int rowSize) {
  std::unique_ptr<TJ4LRSS> e;
  switch (type) {
    case 0: case 1: case 2: case 3: {
      e = std::make_unique<TJ4LRSS>();
      const TJ4LRSSFormat f[] = {FORMAT_REGULAR, FORMAT_STACKED, FORMAT_TRUNCATED, FORMAT_STACKED_OMNIDIRECTIONAL};
      e->setFormat(f[type]);
      break;
    }
    case 4: e = std::make_unique<TJ4LRSSLimited>(); break;
    case 5: e = std::make_unique<TJ4LRSSExpanded>(); break;
    case 6: {
      auto x = std::make_unique<TJ4LRSSExpanded>();
      x->setFormat(FORMAT_EXPANDED_STACKED);
      x->setStackedRowWidth(rowSize / 2);
      e = std::move(x);
      break;
    }
    default: return nullptr;
  }
  e->LeftMargin = 0;
  e->TopMargin = 0;
  e->code = text;
  return e;
}
}  // namespace

QSize GetPDF417Size(const QString& text, const TPDF417Settings& s) {
  const TPDF417 p = MakePDF417(text, s);
  return {p.CurrentX(), p.CurrentY()};
}

void PaintPDF417Bitmap(QImage& bitmap, const QString& text, const TPDF417Settings& s) {
  const TPDF417 p = MakePDF417(text, s);
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  const TBitMatrix m = p.Matrix();
  const int h = s.RowHeight == 0 ? 6 : s.RowHeight;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width();) {
      if (!m.Get(x, y)) {
        ++x;
        continue;
      }
      int run = 0;
      while (x + run < m.Width() && m.Get(x + run, y)) ++run;
      painter.fillRect(x * s.ModuleWidth, y * h, run * s.ModuleWidth, h, Qt::black);
      x += run;
    }
}

QSize MeasureDatabar(const QString& text, int type, int rowSize) {
  auto e = MakeDatabar(text, type, rowSize);
  if (text.isEmpty() || !e) return {0, 0};
  e->paintBarcode();
  return {e->CurrentX, (type == 4 || type == 5) ? e->BarHeight : e->CurrentY};
}

QSize GetDatabarSize(const QString& text, int type, int moduleHeight, int rowSize) {
  QSize s = MeasureDatabar(text, type, rowSize);
  if (s.isEmpty()) return s;
  if (type == 1 || type == 2) s.setHeight(13 * moduleHeight);
  if (type == 4) s.setHeight(10 * moduleHeight);
  return s;
}

void PaintDatabarBitmap(QImage& bitmap, const QString& text, int type, int rowSize) {
  auto e = MakeDatabar(text, type, rowSize);
  bitmap.fill(Qt::white);
  if (text.isEmpty() || !e) return;
  e->paintBarcode();
  QPainter painter(&bitmap);
  for (const TModuleRow& r : e->Layout.Rows)
    for (size_t c = 0; c < r.Cells.size();) {
      if (r.Cells[c] <= 0) {
        ++c;
        continue;
      }
      size_t run = 0;
      while (c + run < r.Cells.size() && r.Cells[c + run] > 0) ++run;
      painter.fillRect((r.Left + int(c)) * e->x, r.Top, int(run) * e->x, r.Height, Qt::black);
      c += run;
    }
}
