// Fitting the bar width to the object's length at the printer's resolution, and drawing
// the symbol with its human-readable line into bitmaps for the screen and for printers
// that take the barcode as a picture.
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/resolutions.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/linear/code128_painter.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/linear/code93_painter.h"
#include "barcodes/linear/codabar_painter.h"
#include "barcodes/linear/ean_upc_painter.h"
#include "barcodes/linear/linear_widths.h"
#include "barcodes/linear/two_of_five_painter.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "barcodes/symbol_drivers/matrix_symbol_drivers.h"
#include "barcodes/symbol_drivers/symbol_drivers.h"
#include "model/barcode_model.h"
#include "model/label_context.h"
#include "model/printer_context.h"
#include "model/text_model.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace {

int RoundInt(double value) { return static_cast<int>(Delphi::Round(value)); }

// Points at 96 pixels per inch, as the human-readable fonts are sized.
QFont ArialOfPoints(int points) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(1, RoundInt(points * 96.0 / 72.0)));
  return font;
}

QImage WhiteImage(int width, int height) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

// A work image with only its height set, for the painters that size the width themselves.
QImage WorkOfHeight(int height) { return QImage(1, std::max(height, 1), QImage::Format_Mono); }

void DrawStretched(QPainter& painter, const QRect& target, const QImage& work) {
  if (target.width() <= 0 || target.height() <= 0 || work.isNull()) return;
  painter.drawImage(target, work.convertToFormat(QImage::Format_ARGB32));
}

void DrawCentred(QPainter& painter, const QFont& font, const QRect& rect, const QString& text,
                 Qt::Alignment horizontal = Qt::AlignHCenter) {
  painter.setFont(font);
  painter.drawText(rect, int(horizontal | Qt::AlignTop) | Qt::TextDontClip, text);
}

bool IsEANFamily(TBarcodes kind) {
  return kind == bcEAN13 || kind == bcEAN13Var || kind == bcEAN8 || kind == bcUPCA || kind == bcUPCE;
}

}  // namespace

// ---- fitting ----

QString TBarcodeModel::SymbolText2D() {
  if (!IsGS1()) return GetText();
  switch (FKind) {
    case bcDatamatrix:
      return FNC1ToTilde1(BuildEAN128Data(localEAN128.data(), edmRaw, 5));
    case bcQRCode:
      return FNC1ToTildeD029(BuildEAN128Data(localEAN128.data(), edmRaw, 5));
    case bcDatabar:
      return FNC1ToHash(BuildEAN128Data(localEAN128.data(), edmRaw, FDatabarCodeType));
    default:
      return GetText();
  }
}

QSize TBarcodeModel::SymbolExtent() {
  const int g = MinNarrowBarWidth(FRatio, FKind);
  try {
    switch (FKind) {
      case bc128:
      case bcEAN128Dalkor:
        return {Code128ModuleCount(FText, FSubset128), 0};
      case bcPDF417: {
        TPDF417Settings s;
        s.Columns = FPDF417ColumnsNumber;
        s.Rows = FPDF417RowsNumber;
        s.ECLevel = FPDF417SecurityLevel;
        s.Mode = FPDF417Encoding;
        s.Truncated = FPDF417Truncated;
        s.ModuleWidth = 1;
        s.RowHeight = 1;
        return GetText().isEmpty() ? QSize() : GetPDF417Size(GetText(), s);
      }
      case bcDatabar:
        return GetDatabarSize(SymbolText2D(), FDatabarCodeType, 1, FDatabarRowSize);
      case bcEAN128:
        return {EAN128ModuleCount(localEAN128.data()), 0};
      case bcDatamatrix:
        return GetDatamatrixSize(SymbolText2D(), FDMPreferredFormat, FDMEncodingMode);
      case bcQRCode: {
        const QString text = SymbolText2D();
        return text.isEmpty() ? QSize()
                              : GetQRCodeSize(text, FQRCodeErrCorrectionLevel, FQRCodeEncoding, qrFNC1NO, FQRCodeMaskNo);
      }
      case bc3of9:
        return {BarcodeWidth(FKind, Code39FullASCII(GetText()), g, FRatio), 0};
      default:
        return {BarcodeWidth(FKind, GetText(), g, FRatio), 0};
    }
  } catch (const std::exception&) {
    // Data the encoder refuses has no extent; drawing reports it.
    return {};
  }
}

int TBarcodeModel::FixWidth(double width) {
  const int g = MinNarrowBarWidth(FRatio, FKind);
  double w = SymbolExtent().width() * GetDotSizeInTenthMM();
  if (w == 0) w = FThinBar != 0 ? width / FThinBar : 0;
  if (width > 0 && w > 0) {
    FThinBar = std::clamp(static_cast<int>(Delphi::Round(width / w)) * g, 1, std::max(1, GetBarModuleWidthMax()));
    FThickBar = WideBarWidth(FThinBar, FRatio, FKind, FThickBar);
  }
  return RoundInt(FThinBar * w / g);
}

int TBarcodeModel::FixHeight(double height) {
  const int g = MinNarrowBarWidth(FRatio, FKind);
  const double h = SymbolExtent().height() * GetDotSizeInTenthMM();
  // A linear symbol has no height of its own: its bars take the object's height as it is
  // (deriving a module from it would multiply the narrow width on every call).
  if (h == 0) return static_cast<int>(height);
  if (height > 0) {
    const int m =
        std::clamp(static_cast<int>(Delphi::Round(height / h)) * g, 1, std::max(1, GetBarModuleHeightMax()));
    if (FKind == bcPDF417) {
      FThickBar = m;
    } else {
      FThinBar = m;
      FThickBar = WideBarWidth(m, FRatio, FKind, FThickBar);
    }
  }
  return RoundInt((FKind == bcPDF417 ? FThickBar : FThinBar) * h / g);
}

void TBarcodeModel::ChangeDPI(TDPI oldDPI, TDPI newDPI) {
  // Bar widths scale by the classes' nominal resolutions (dpi400 is 400 here, not 406).
  SetThinBar(RoundInt(FThinBar * NominalDPIOfClass(newDPI) / NominalDPIOfClass(oldDPI)));
}

// ---- drawing ----

void TBarcodeModel::MakeBarcodeBitmap(QImage& bitmap, bool toScreen, int width, int height) {
  const QString text = GetText();
  if (text.isEmpty()) return;
  if (toScreen) {
    if (height == 0) height = 240;
    if (QuarterTurned()) std::swap(width, height);
  } else {
    width = GetWidthDots();
    height = GetHeightDots();
    if (QuarterTurned()) std::swap(width, height);
    if (height == 0) height = 240;
  }
  if (width <= 0) return;

  const double z = toScreen ? (GetZoom() > 0 ? GetZoom() : 1.0) : 1.0;
  const double n = toScreen ? FThinBar * DefaultDPI / PrinterDPI() : FThinBar;
  // Work images are drawn at whole dots per module: the printer's widths when printing, the
  // smallest whole widths on screen, where they are stretched to the zoomed size.
  const int g = MinNarrowBarWidth(FRatio, FKind);
  const int mw = toScreen ? 1 : std::max(FThinBar, 1);
  const int nw = toScreen ? g : std::max(FThinBar, 1);
  const int ww = toScreen ? WideBarWidth(g, FRatio, FKind, FThickBar) : std::max(FThickBar, nw);

  if (IsEANFamily(FKind) || FKind == bcEAN2 || FKind == bcEAN5) {
    const QFont font = ArialOfPoints(RoundInt(9 * n * z));
    const int h = FHumanReadable ? QFontMetrics(font).height() : 0;
    if (FHumanReadable && height < h) height = h;
    bitmap = WhiteImage(width, height);
    QPainter painter(&bitmap);
    painter.setPen(Qt::black);

    if (FKind == bcEAN2 || FKind == bcEAN5) {
      // The painter takes either length; the kind fixes which one this object carries.
      const int digits = FKind == bcEAN2 ? 2 : 5;
      if (text.size() != digits)
        throw EMyException(QStringLiteral("The EAN add-on \"%1\" needs %2 digits").arg(text).arg(digits));
      QImage work = WorkOfHeight(height - h);
      PaintEANAddOnBitmap(work, 0, text, mw);
      DrawStretched(painter, QRect(0, h, width, height - h), work);
      if (FHumanReadable) DrawCentred(painter, font, QRect(0, 0, width, h + 1), text, Qt::AlignRight);
      return;
    }

    QImage work = WorkOfHeight(height - h / 2);
    switch (FKind) {
      case bcEAN8:
        PaintEAN8Bitmap(work, h / 2, text, mw);
        break;
      case bcUPCA:
        PaintUPCABitmap(work, h / 2, text, mw);
        break;
      case bcUPCE:
        PaintUPCEBitmap(work, h / 2, text, mw);
        break;
      default:
        PaintEAN13Bitmap(work, h / 2, text, mw);
        break;
    }
    const int modules = work.width() / mw;
    const int spare = std::max(0, width - RoundInt(modules * n * z));
    int left = 0;
    int right = 0;
    if (FKind == bcEAN13 || FKind == bcEAN13Var) left = spare;
    if (FKind == bcUPCA || FKind == bcUPCE) left = right = spare / 2;
    DrawStretched(painter, QRect(left, 0, width - left - right, height - h / 2), work);
    if (!FHumanReadable) return;

    const QFont small = ArialOfPoints(RoundInt(7 * n * z));
    const int top = height - h + 1;
    const int unit = RoundInt(n * z);
    auto group = [&](int from, int count, int lo, int hi) {
      DrawCentred(painter, font, QRect(lo, top, std::max(hi - lo, 1), h), text.mid(from, count));
    };
    switch (FKind) {
      case bcEAN8: {
        const int x = width / 2;
        group(0, 4, x - RoundInt(30 * n * z), x - 2 * unit);
        group(4, 4, x + 2 * unit, x + RoundInt(30 * n * z));
        break;
      }
      case bcUPCA: {
        const int x = width / 2;
        DrawCentred(painter, small, QRect(0, top, std::max(left, 1), h), text.left(1), Qt::AlignLeft);
        DrawCentred(painter, small, QRect(width - right, top, std::max(right, 1), h), text.right(1), Qt::AlignRight);
        group(1, 5, x - RoundInt(37 * n * z), x - 2 * unit);
        group(6, 5, x + 2 * unit, x + RoundInt(37 * n * z));
        break;
      }
      case bcUPCE:
        // UPC-E carries its six digits in one run between the number system and check digit.
        DrawCentred(painter, small, QRect(0, top, std::max(left, 1), h), text.left(1), Qt::AlignLeft);
        DrawCentred(painter, small, QRect(width - right, top, std::max(right, 1), h), text.right(1), Qt::AlignRight);
        group(1, 6, left + 3 * unit, width - right - 6 * unit);
        break;
      default: {
        const int x = width / 2 + RoundInt(left / 2.0);
        DrawCentred(painter, font, QRect(0, top, std::max(left, 1), h), text.left(1));
        group(1, 6, x - RoundInt(44 * n * z), x - 2 * unit);
        group(7, 6, x + 2 * unit, x + RoundInt(44 * n * z));
        break;
      }
    }
    return;
  }

  switch (FKind) {
    case bcPDF417: {
      TPDF417Settings s;
      s.Columns = FPDF417ColumnsNumber;
      s.Rows = FPDF417RowsNumber;
      s.ECLevel = FPDF417SecurityLevel;
      s.Mode = FPDF417Encoding;
      s.Truncated = FPDF417Truncated;
      s.ModuleWidth = std::max(FThinBar, 1);
      s.RowHeight = std::max(FThickBar, 1);
      const QSize size = GetPDF417Size(text, s);
      QImage work = WhiteImage(size.width(), size.height());
      PaintPDF417Bitmap(work, text, s);
      bitmap = WhiteImage(width, height);
      QPainter painter(&bitmap);
      DrawStretched(painter, bitmap.rect(), work);
      return;
    }
    case bcDatamatrix:
    case bcQRCode:
    case bcDatabar: {
      const QString data = SymbolText2D();
      QImage work;
      if (FKind == bcDatamatrix) {
        const QSize size = GetDatamatrixSize(data, FDMPreferredFormat, FDMEncodingMode);
        work = WhiteImage(2 * size.width(), 2 * size.height());
        PaintDatamatrixBitmap(work, data, FDMPreferredFormat, FDMEncodingMode);
      } else if (FKind == bcQRCode) {
        const QSize size = GetQRCodeSize(data, FQRCodeErrCorrectionLevel, FQRCodeEncoding, FQRCodeFNC1Mode, FQRCodeMaskNo);
        work = WhiteImage(2 * size.width(), 2 * size.height());
        PaintQRCodeBitmap(work, data, FQRCodeErrCorrectionLevel, FQRCodeEncoding, FQRCodeFNC1Mode, FQRCodeMaskNo);
      } else {
        const QSize size = GetDatabarSize(data, FDatabarCodeType, 1, FDatabarRowSize);
        if (size.isEmpty()) throw EMyException(QStringLiteral("GS1 DataBar cannot encode \"%1\"").arg(data));
        work = WhiteImage(size.width(), size.height());
        PaintDatabarBitmap(work, data, FDatabarCodeType, FDatabarRowSize);
      }
      bitmap = WhiteImage(width, height);
      QPainter painter(&bitmap);
      DrawStretched(painter, bitmap.rect(), work);
      return;
    }
    case bcRFID: {
      const QFont font = ArialOfPoints(RoundInt(9 * z));
      const QFontMetrics metrics(font);
      bitmap = WhiteImage(metrics.horizontalAdvance(text), metrics.height());
      QPainter painter(&bitmap);
      painter.setPen(Qt::black);
      painter.setFont(font);
      painter.drawText(QPointF(0, metrics.ascent()), text);
      return;
    }
    default:
      break;
  }

  // The linear kinds.
  const int points = toScreen ? (FThinBar < 4 ? RoundInt(12 * z) : RoundInt(4 * n * z)) : RoundInt(6 * n);
  const QFont font = ArialOfPoints(points);
  const int h = FHumanReadable ? QFontMetrics(font).height() : 0;
  QImage work = WorkOfHeight(height - h);
  QString readable = text;
  switch (FKind) {
    case bc3of9:
      PaintBarPattern(work, Code39Pattern(Code39SymbolText(text, FFullASCII3of9), nw, ww));
      break;
    case bcHIBC:
      readable = HIBCSymbolText(text);
      PaintBarPattern(work, Code39Pattern(readable, nw, ww));
      break;
    case bc2of5:
    case bc2of5Sum:
    case bcQuenvale:
    case bc2of5Morsk:
      PaintBarPattern(work, Interleaved2of5Pattern(text, nw, ww));
      break;
    case bcITF14:
      PaintInterleaved2of5Bitmap(work, text, FRatio, true, nw);
      readable = FormatITF14Text(text);
      break;
    case bcCodabar:
      PaintBarPattern(work, CodabarPattern(text, nw, ww));
      break;
    case bc128:
    case bcEAN128Dalkor:
      readable = PaintCode128Bitmap(work, FText, FSubset128, mw);
      break;
    case bcEAN128:
      PaintGS1128Bitmap(work, BuildEAN128Data(localEAN128.data(), edmRaw, 5), mw);
      break;
    case bc93:
      PaintCode93Bitmap(work, text, mw);
      break;
    case bc2of5Industrial:
    case bc2of5IndustrialSum:
      PaintBarPattern(work, Industrial2of5Pattern(text, nw, ww));
      break;
    default:
      throw EMyException(QStringLiteral("No symbol for barcode kind %1").arg(int(FKind)));
  }
  bitmap = WhiteImage(width, height);
  QPainter painter(&bitmap);
  DrawStretched(painter, QRect(0, 0, width, height - h), work);
  if (FHumanReadable) {
    painter.setPen(Qt::black);
    DrawCentred(painter, font, QRect(0, height - h, width, h), readable);
  }
}

namespace {

// The finished picture for the label: object colour on colour labels, else one bit.
QImage FinishColours(QImage image, bool colour, TColor objectColour) {
  if (image.isNull()) return image;
  if (!colour) return image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  if (objectColour != 0) {
    const QRgb target = ColorFromTColor(objectColour).rgb();
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (qGray(line[x]) < 128) line[x] = target;
    }
  }
  return image;
}

void DrawIncorrectValue(QImage& image) {
  QPainter painter(&image);
  painter.setPen(Qt::black);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(8, std::min(image.height() / 4, 24)));
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QStringLiteral("Incorrect value"));
}

}  // namespace

void TBarcodeModel::PaintBarcode(QPainter& canvas, bool toScreen, int width, int height, int moveXMM, int moveYMM) {
  QImage bitmap;
  try {
    MakeBarcodeBitmap(bitmap, toScreen, width, height);
    FIncorrectValue = false;
    FLastPaintError.clear();
  } catch (const std::exception& error) {
    FIncorrectValue = true;
    FLastPaintError = QString::fromUtf8(error.what());
    int w = toScreen ? width : GetWidthDots();
    int h = toScreen ? height : GetHeightDots();
    if (QuarterTurned()) std::swap(w, h);
    bitmap = WhiteImage(w, h == 0 ? 240 : h);
    DrawIncorrectValue(bitmap);
  }
  if (bitmap.isNull()) return;
  const IModelLabel* label = GetThLabel();
  bitmap = FinishColours(bitmap, !label || label->ColorSupport(), GetColor());
  const int turn = GetOrientation() >= fo0 && GetOrientation() <= fo270 ? (GetOrientation() - 1) * 90 : 0;
  if (turn != 0) bitmap = bitmap.transformed(QTransform().rotate(turn));
  if (toScreen) {
    canvas.drawImage(QPointF(0, 0), bitmap);
    return;
  }
  const double dpi = PrinterDPI();
  const int x = MMtoDots(moveXMM, dpi) + GetLeftDots();
  const int y = MMtoDots(moveYMM, dpi) + GetTopDots();
  canvas.drawImage(QRect(x, y, GetWidthDots(), GetHeightDots()), bitmap);
}

QImage TBarcodeModel::GetBitmap(double adpi) {
  QImage target = CreateImageBitmap32(adpi);
  QImage work;
  MakeBarcodeBitmap(work, false, 0, 0);
  if (!work.isNull()) {
    QPainter painter(&target);
    DrawStretched(painter, target.rect(), work);
  }
  const IModelLabel* label = GetThLabel();
  return FinishColours(target, !label || label->ColorSupport(), GetColor());
}

QImage TBarcodeModel::GetBitmap32(double adpi, bool) {
  QImage target = CreateImageBitmap32(adpi);
  QImage work;
  MakeBarcodeBitmap(work, false, 0, 0);
  if (!work.isNull()) {
    QPainter painter(&target);
    DrawStretched(painter, target.rect(), work);
  }
  const IModelLabel* label = GetThLabel();
  return FinishColours(target, true, label && label->ColorSupport() ? GetColor() : 0);
}
