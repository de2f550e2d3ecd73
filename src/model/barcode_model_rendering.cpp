// Fitting the bar width to the object's length at the printer's resolution, and drawing
// the symbol with its human-readable line into bitmaps for the screen and for printers
// that take the barcode as a picture: the symbol is encoded once (EncodeSymbol, kept while
// value and options stay) and laid out by barcode_layout.
#include "app/language.h"
#include "base/delphi_rtl.h"
#include "base/keyed_exception.h"
#include "base/round_to_int.h"
#include "base/my_exception.h"
#include "base/resolutions.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/encode_symbol.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/linear/linear_widths.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "model/barcode_layout.h"
#include "model/barcode_model.h"
#include "model/label_context.h"
#include "model/printer_context.h"
#include "model/text_model.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace {

// QR Code and Data Matrix are drawn at two pixels per module, then stretched over the object.
constexpr int kMatrixPixelsPerModule = 2;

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

QString TBarcodeModel::SymbolData() {
  switch (FKind) {
    case bc128:
    case bcEAN128Dalkor:
      return FText;  // with the markers the symbol draws as functions
    case bcEAN128:
      return BuildEAN128Data(localEAN128.data(), edmRaw, 5);
    case bcDatamatrix:
    case bcQRCode:
    case bcDatabar:
      return SymbolText2D();
    default:
      return GetText();
  }
}

TSymbolOptions TBarcodeModel::SymbolOptions() const {
  // Only the kind's own settings, so a setting of another kind never asks for a new encoding.
  TSymbolOptions o;
  switch (FKind) {
    case bc3of9:
      o.FullASCII3of9 = FFullASCII3of9;
      break;
    case bc128:
    case bcEAN128Dalkor:
      o.Subset128 = FSubset128;
      break;
    case bcPDF417:
      o.PDF417.Columns = FPDF417ColumnsNumber;
      o.PDF417.Rows = FPDF417RowsNumber;
      o.PDF417.ECLevel = FPDF417SecurityLevel;
      o.PDF417.Mode = FPDF417Encoding;
      o.PDF417.Truncated = FPDF417Truncated;
      break;
    case bcDatamatrix:
      o.DMFormat = FDMPreferredFormat;
      o.DMEncoding = FDMEncodingMode;
      break;
    case bcQRCode:
      o.QRLevel = FQRCodeErrCorrectionLevel;
      o.QREncoding = FQRCodeEncoding;
      o.QRFNC1 = FQRCodeFNC1Mode;
      o.QRVersion = FQRCodeMaskNo;
      break;
    case bcDatabar:
      o.DatabarType = FDatabarCodeType;
      o.DatabarRowSize = FDatabarRowSize;
      break;
    default:
      break;
  }
  return o;
}

QSize TBarcodeModel::SymbolExtent() {
  const int g = MinNarrowBarWidth(FRatio, FKind);
  try {
    switch (FKind) {
      case bc128:
      case bcEAN128Dalkor:
        return {Code128ModuleCount(FText, FSubset128), 0};
      case bcEAN128:
        return {EAN128ModuleCount(localEAN128.data()), 0};
      case bcPDF417:
      case bcDatabar:
      case bcDatamatrix:
      case bcQRCode: {
        const TSymbolOptions drawn = SymbolOptions();
        TSymbolOptions options = drawn;
        options.QRFNC1 = qrFNC1NO;  // a QR Code is sized without its FNC1 mode
        // A symbol the printer takes as a picture is encoded for it anyway, so the encoding
        // sizes it too; one the printer draws itself is only measured, which spares the error
        // correction and masking of an encoding for every new value.
        if (options == drawn && ShouldBeSentAsBitmap()) {
          const TBitMatrix& modules = FSymbols.Encode(FKind, SymbolData(), options).Modules;
          return {modules.Width(), modules.Height()};
        }
        return FSymbols.Measure(FKind, SymbolData(), options);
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
  return Delphi::RoundToInt(FThinBar * w / g);
}

int TBarcodeModel::FixHeight(double height) {
  const int g = MinNarrowBarWidth(FRatio, FKind);
  const double h = SymbolExtent().height() * GetDotSizeInTenthMM();
  // A linear symbol has no height of its own: its bars take the object's height as it is
  // (deriving a module from it would multiply the narrow width on every call).
  if (h == 0) return static_cast<int>(height);
  if (height > 0) {
    const int m = std::clamp(static_cast<int>(Delphi::Round(height / h)) * g, 1, std::max(1, GetBarModuleHeightMax()));
    if (FKind == bcPDF417) {
      FThickBar = m;
    } else {
      FThinBar = m;
      FThickBar = WideBarWidth(m, FRatio, FKind, FThickBar);
    }
  }
  return Delphi::RoundToInt((FKind == bcPDF417 ? FThickBar : FThinBar) * h / g);
}

void TBarcodeModel::ChangeDPI(TDPI oldDPI, TDPI newDPI) {
  // Bar widths scale by the classes' nominal resolutions (dpi400 is 400 here, not 406).
  SetThinBar(Delphi::RoundToInt(FThinBar * NominalDPIOfClass(newDPI) / NominalDPIOfClass(oldDPI)));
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
  if (FKind == bcRFID) return BarcodeLayout::DrawRFID(bitmap, text, z);

  const TEncodedSymbol& symbol = FSymbols.Encode(FKind, SymbolData(), SymbolOptions());
  switch (FKind) {
    case bcPDF417:
      return BarcodeLayout::DrawModules(bitmap, symbol.Modules, std::max(FThinBar, 1), std::max(FThickBar, 1), width,
                                        height);
    case bcDatamatrix:
    case bcQRCode:
      return BarcodeLayout::DrawModules(bitmap, symbol.Modules, kMatrixPixelsPerModule, kMatrixPixelsPerModule, width,
                                        height);
    case bcDatabar:
      if (symbol.Modules.IsEmpty())
        throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strEncoderCannotEncodeValue")),
                                            {QStringLiteral("GS1 DataBar"), SymbolData()}));
      return BarcodeLayout::DrawModules(bitmap, symbol.Modules, 1, 1, width, height);
    default:
      break;
  }

  // Work images are drawn at whole dots per module: the printer's widths when printing, the
  // smallest whole widths on screen, where they are stretched to the zoomed size.
  const int g = MinNarrowBarWidth(FRatio, FKind);
  BarcodeLayout::TBarsLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.N = toScreen ? FThinBar * DefaultDPI / PrinterDPI() : FThinBar;
  layout.Z = z;
  layout.Narrow = toScreen ? g : std::max(FThinBar, 1);
  // ITF-14 takes its wide bars from the ratio, never from the stored wide width.
  layout.Wide = toScreen || FKind == bcITF14 ? WideBarWidth(layout.Narrow, FRatio, FKind, FThickBar)
                                             : std::max(FThickBar, layout.Narrow);
  layout.HumanReadable = FHumanReadable;
  if (IsEANFamily(FKind) || FKind == bcEAN2 || FKind == bcEAN5)
    return BarcodeLayout::DrawEANFamily(bitmap, FKind, symbol, text, layout);

  const double n = layout.N;
  const int points = toScreen ? (FThinBar < 4 ? Delphi::RoundToInt(12 * z) : Delphi::RoundToInt(4 * n * z))
                              : Delphi::RoundToInt(6 * n);
  // GS1-128 shows its identifiers in brackets, which only the identifier table knows.
  BarcodeLayout::DrawLinear(bitmap, symbol, FKind == bcEAN128 ? text : symbol.HumanReadable,
                            BarcodeLayout::ArialOfPoints(points), layout);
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

QString TBarcodeModel::ValueRefusal() {
  if (IsGS1())
    for (int iz = 0; iz < AICount; ++iz) {
      const TIZRecord& entry = localEAN128[size_t(iz)];
      if (entry.Enabled && !entry.Value.isEmpty() && IsGS1DateIdentifier(iz) && !IsGS1Date(entry.Value))
        return FillPlaceholders(GetLangText(QStringLiteral("strGS1DateRefused")), {AIList().value(iz), entry.Value});
    }
  if (FKind == bcRFID || GetText().isEmpty()) return {};
  try {
    // Measuring meets every error encoding would.
    const QSize modules = FSymbols.Measure(FKind, SymbolData(), SymbolOptions());
    if (FKind == bcDatabar && modules.isEmpty())
      return FillPlaceholders(GetLangText(QStringLiteral("strEncoderCannotEncodeValue")),
                              {QStringLiteral("GS1 DataBar"), SymbolData()});
    return {};
  } catch (const EKeyedException& error) {
    return KeyedMessage(error);  // in the user's language
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
}

void TBarcodeModel::PaintBarcode(QPainter& canvas, bool toScreen, int width, int height, int moveXMM, int moveYMM) {
  QImage bitmap;
  try {
    MakeBarcodeBitmap(bitmap, toScreen, width, height);
    FIncorrectValue = false;
    FLastPaintError.clear();
  } catch (const std::exception& error) {
    FIncorrectValue = true;
    const auto* keyed = dynamic_cast<const EKeyedException*>(&error);
    FLastPaintError = keyed ? KeyedMessage(*keyed) : QString::fromUtf8(error.what());
    int w = toScreen ? width : GetWidthDots();
    int h = toScreen ? height : GetHeightDots();
    if (QuarterTurned()) std::swap(w, h);
    bitmap = BarcodeLayout::WhiteImage(w, h == 0 ? 240 : h);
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
    BarcodeLayout::DrawStretched(painter, target.rect(), work);
  }
  const IModelLabel* label = GetThLabel();
  return FinishColours(target, !label || label->ColorSupport(), GetColor());
}

QImage TBarcodeModel::DrawOverObjectBitmap(double adpi, const QImage& drawn) {
  QImage target = CreateImageBitmap32(adpi);
  if (!drawn.isNull()) {
    QPainter painter(&target);
    BarcodeLayout::DrawStretched(painter, target.rect(), drawn);
  }
  return target;
}

QImage TBarcodeModel::GetBitmap32(double adpi, bool) {
  QImage work;
  MakeBarcodeBitmap(work, false, 0, 0);
  QImage target = DrawOverObjectBitmap(adpi, work);
  const IModelLabel* label = GetThLabel();
  return FinishColours(target, true, label && label->ColorSupport() ? GetColor() : 0);
}

QImage TBarcodeModel::GetTurnedMonoBitmap(double adpi, int degrees, bool reversed) {
  const IModelLabel* label = GetThLabel();
  if (label && label->ColorSupport() && GetColor() != 0) return {};
  // The module's pixels as MakeBarcodeBitmap draws the kind.
  QSize module;
  switch (FKind) {
    case bcPDF417:
      module = QSize(std::max(FThinBar, 1), std::max(FThickBar, 1));
      break;
    case bcDatamatrix:
    case bcQRCode:
      module = QSize(kMatrixPixelsPerModule, kMatrixPixelsPerModule);
      break;
    case bcDatabar:
      module = QSize(1, 1);
      break;
    default:
      return {};
  }
  if (GetText().isEmpty()) return {};
  int width = GetWidthDots();
  int height = GetHeightDots();
  if (QuarterTurned()) std::swap(width, height);
  if (height == 0) height = 240;
  const QSize bitmap = ImageBitmapSize(adpi);
  if (width <= 0 || bitmap.isEmpty()) return {};

  const TBitMatrix* modules = nullptr;
  try {
    modules = &FSymbols.Encode(FKind, SymbolData(), SymbolOptions()).Modules;
  } catch (const std::exception&) {
    return {};  // the 32-bit way reports it
  }
  if (modules->IsEmpty()) return {};
  const TDotMapGeometry geometry{QSize(modules->Width() * module.width(), modules->Height() * module.height()), module,
                                 QSize(width, height), bitmap};
  if (!(geometry == FDotMapGeometry)) {
    FDotMap = TModuleDotMap::Probe(geometry.Pixels, module.width(), module.height(), [&](const QImage& pixels) {
      return DrawOverObjectBitmap(adpi, BarcodeLayout::StretchOverWhite(pixels, width, height));
    });
    FDotMapGeometry = geometry;
  }
  return FDotMap.Pack(*modules, degrees, reversed);
}
