/*
 * Configures an encoder object, runs it and reads its result back as a module matrix or a size.
 * PDF417 encoding and measuring start from one shared setup, so both work on the same input. For
 * DataBar a factory turns the type number into an encoder, whose painted rows are then copied
 * module by module into the matrix. Both setups zero the left and top margins before the encoder
 * runs.
 */
#include "barcodes/symbol_drivers/symbol_drivers.h"

#include <algorithm>
#include <memory>

#include "barcodes/databar/rss_expanded.h"
#include "barcodes/databar/rss_limited.h"
#include "barcodes/pdf417/text_compaction.h"
#include "barcodes/symbol_drivers/driver_text.h"

namespace {
// The encoder set up for the text and settings, not yet run.
TPDF417 SetUpPDF417(const QString& text, const TPDF417Settings& s) {
  TPDF417 p;
  p.LeftMargin = 0;
  p.TopMargin = 0;
  p.PDFColumns = s.Columns;
  p.PDFRows = s.Rows;
  p.PDFTruncated = s.Truncated;
  p.Code = DriverText::NumericMnemonicsToChars(text);
  p.PDFMode = s.Mode;
  p.PDFECLevel = s.ECLevel;
  p.resetMacroPDF();
  return p;
}

std::unique_ptr<TJ4LRSS> MakeDatabar(const QString& text, int type, int rowSize) {
  std::unique_ptr<TJ4LRSS> e;
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3: {
      e = std::make_unique<TJ4LRSS>();
      // Indexed by the type itself, so the order must follow types 0 to 3.
      const TJ4LRSSFormat f[] = {FORMAT_REGULAR, FORMAT_STACKED, FORMAT_TRUNCATED, FORMAT_STACKED_OMNIDIRECTIONAL};
      e->setFormat(f[type]);
      break;
    }
    case 4:
      e = std::make_unique<TJ4LRSSLimited>();
      break;
    case 5:
      e = std::make_unique<TJ4LRSSExpanded>();
      break;
    case 6: {
      auto x = std::make_unique<TJ4LRSSExpanded>();
      x->setFormat(FORMAT_EXPANDED_STACKED);
      // Integer division: a rowSize of 5 gives a width of 2.
      x->setStackedRowWidth(rowSize / 2);
      e = std::move(x);
      break;
    }
    default:
      return nullptr;
  }
  e->LeftMargin = 0;
  e->TopMargin = 0;
  e->code = text;
  return e;
}
}  // namespace

TBitMatrix EncodePDF417Symbol(const QString& text, const TPDF417Settings& s) {
  TPDF417 p = SetUpPDF417(text, s);
  p.Encode();
  return p.Matrix();
}

QSize MeasurePDF417Symbol(const QString& text, const TPDF417Settings& s) {
  TPDF417 p = SetUpPDF417(text, s);
  p.Measure();
  return {p.ModulesPerRow(), p.RuntimeRows()};
}

TBitMatrix EncodeDatabarSymbol(const QString& text, int type, int rowSize) {
  auto e = MakeDatabar(text, type, rowSize);
  // An unknown type arrives here as a null pointer, so this test must precede the first use of the
  // encoder.
  if (text.isEmpty() || !e) return {};
  e->paintBarcode();
  // Limited and Expanded measure by their bar height, stacked and truncated symbols by
  // their fixed line count; rows beyond the measure are cut off.
  int lines = (type == 4 || type == 5) ? e->BarHeight : e->CurrentY;
  if (e->CurrentX <= 0 || lines <= 0) return {};
  // Set only after the emptiness test, so a symbol that painted nothing stays empty instead of
  // becoming 13 blank lines.
  if (type == 1 || type == 2) lines = 13;
  if (type == 4) lines = 10;
  TBitMatrix m(e->CurrentX, lines);
  for (const TModuleRow& r : e->Layout.Rows)
    for (size_t c = 0; c < r.Cells.size(); ++c) {
      const int x = r.Left + int(c);
      if (r.Cells[c] <= 0 || x < 0 || x >= m.Width()) continue;
      for (int y = std::max(r.Top, 0); y < std::min(r.Top + r.Height, m.Height()); ++y) m.Set(x, y);
    }
  return m;
}
