#include "model/text_model.h"

#include "app/date_codes.h"
#include "app/date_scanner.h"
#include "base/delphi_rtl.h"
#include "app/enum_ranges.h"
#include "base/my_exception.h"
#include "barcodes/codec/text_repairs.h"
#include "model/fixed_pitch_advance.h"
#include "model/label_context.h"
#include "model/load_context.h"
#include "model/printer_context.h"
#include "model/printer_font_services.h"
#include "model/printer_mediator_intf.h"
#include "model/record_limits.h"
#include "model/record_stream.h"
#include "model/text_record_fields.h"
#include "model/screen_font_stand_in.h"
#include "model/xml_fields.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {
// The resolution at which a screen font of scale 1 draws.
constexpr double ScreenFontDPI = 203.0;
// Letter spacing of a text object is never wider than this many screen pixels.
constexpr int64_t kMaxGapPixels = 10000;

// The extra spacing of a gap at a zoom. A gap read from a damaged file can be any number;
// a spacing wider than any label is meaningless, so it is bounded.
int GapExtraPixels(int gap, double zoom) {
  return static_cast<int>(std::clamp<int64_t>(Delphi::Round(zoom * gap * 2), -kMaxGapPixels, kMaxGapPixels));
}
// Justification pads a text with blanks up to its maximum length. A length read from a
// damaged file can be any number; no label holds a line of more characters than this, so the
// padding stops here instead of building a text of hundreds of megabytes to measure.
constexpr int kMaxPaddedLength = 4096;
// The design surface: 8 pixels per millimetre, 1.25 tenths of a millimetre per pixel.
constexpr double SurfaceDPI = 203.2;
constexpr double TenthsPerSurfacePixel = 1.25;

QString DelphiTrim(const QString& text) {
  int first = 0;
  int last = static_cast<int>(text.size()) - 1;
  while (first <= last && text.at(first).unicode() <= u' ') ++first;
  while (last >= first && text.at(last).unicode() <= u' ') --last;
  return text.mid(first, last - first + 1);
}

// Draws text with its cell's top-left corner at the field's corner that the orientation
// turns to the top-left: the text reads clockwise turned by 0, 90, 180 or 270 degrees.
// baseline: how far below the cell's top the text stands; negative: the font's ascent.
void DrawOrientedText(QPainter& painter, const QFont& font, const QString& text, TFontOrientation orientation,
                      int width, int height, int baseline = -1) {
  painter.save();
  switch (orientation) {
    case fo90:
      painter.translate(width, 0);
      painter.rotate(90);
      break;
    case fo180:
      painter.translate(width, height);
      painter.rotate(180);
      break;
    case fo270:
      painter.translate(0, height);
      painter.rotate(270);
      break;
    default:
      break;
  }
  painter.setFont(font);
  painter.drawText(QPointF(0, baseline >= 0 ? baseline : QFontMetrics(font).ascent()), text);
  painter.restore();
}

bool IsQuarterTurned(TFontOrientation orientation) { return orientation == fo90 || orientation == fo270; }

// The text's width in pixels; a fixed-pitch font measures it by its cell instead of shaping it.
int TextAdvance(const QFont& font, const QFontMetrics& metrics, const QString& text) {
  if (const std::optional<int> advance = FixedPitchAdvance(font, text)) return *advance;
  return metrics.horizontalAdvance(text);
}

// The same, with the cells of the object's last font kept.
int TextAdvance(const QFont& font, TFixedPitchCells& cells, const QString& text) {
  if (const std::optional<int> advance = cells.Advance(font, text)) return *advance;
  return QFontMetrics(font).horizontalAdvance(text);
}
}  // namespace

QColor ColorFromTColor(TColor color) {
  const auto value = static_cast<std::uint32_t>(color);
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

TTextModel::TTextModel(IModelLabel* thLabel) : TThObjectModel(thLabel) {
  SetObjType(otNumerator);
  FText.clear();
  SetIsCounter(false);
}

// ---- printer and units ----

IModelPrinterFonts* TTextModel::PrinterFonts() const { return dynamic_cast<IModelPrinterFonts*>(GetThPrinter()); }

bool TTextModel::OnZebraPrinter() const {
  const IModelPrinterFonts* fonts = PrinterFonts();
  return fonts && fonts->IsZebraFamily();
}

bool TTextModel::OnOlderTSCPrinter() const {
  const IModelPrinterFonts* fonts = PrinterFonts();
  return fonts && fonts->IsOlderTSCModel();
}

double TTextModel::PrinterDPI() const {
  const IModelPrinter* printer = GetThPrinter();
  return printer ? printer->GetDPI() : DefaultDPI;
}

int TTextModel::GetFontHeightDots() const { return static_cast<int>(Delphi::Round(PrinterDPI() * FFontHeight / 72.0)); }

int TTextModel::GetFontWidthDots() const { return static_cast<int>(Delphi::Round(PrinterDPI() * FFontWidth / 72.0)); }

int TTextModel::GetStoredPrinterFont() const {
  const int font = static_cast<int>(FPrinterFont);
  return OnOlderTSCPrinter() ? std::max(font - 1, 0) : font;
}

// ---- copying ----

void TTextModel::Duplicate(IThObjectModel& source) {
  TThObjectModel::Duplicate(source);
  auto* text = ModelAs<IObModelText>(&source);
  if (!text) return;
  FPrinterFont = text->GetPrinterFont();
  FGap = text->GetGap();
  FFontHeight = text->GetFontHeight();
  FFontWidth = text->GetFontWidth();
  FSlashZero = text->GetSlashZero();
  FJust = text->GetJust();
  FCitizenFontNumber = text->GetCitizenFontNumber();
  FFontID = text->GetFontID();
  FVerticalMagnification = text->GetVerticalMagnification();
  FHorizontalMagnification = text->GetHorizontalMagnification();
}

// ---- value and size ----

void TTextModel::SetText(const QString& value) {
  TThObjectModel::SetText(value);
  if (!GetIsDate() || GetDateDontUpdate()) {
    FText = value;
  } else {
    const QString pattern = GetDateFormat().isEmpty() ? FText : GetDateFormat();
    try {
      QString formatted;
      const double date = FormatDateWithOffset(pattern, GetDateOffsetKind(), formatted, GetDateOffset(),
                                               Delphi::DateTimeToDouble(CurrentDateTime()), GetZebraDateFormat());
      SetDate(date);
      FText = formatted;
    } catch (const std::exception&) {
      FText = GetDateFormat();
      throw EMyException(QStringLiteral("Błąd podczas formatowania daty!"));
    }
  }
  if (FJust != tjNone)
    FText = PadText(DelphiTrim(FText), u' ', static_cast<int>(FJust), std::min(GetMaxTextLength(), kMaxPaddedLength));

  int width = 0;
  int height = 0;
  MeasureText(MeasuredText(), width, height);
  // A free angle turns the unrotated field, so only quarter turns exchange the sides.
  if (IsQuarterTurned(GetOrientation())) std::swap(width, height);
  SetBoundsMM(GetLeftMM(), GetTopMM(), width, height);
  UpdateClientsValues();
}

void TTextModel::MeasureText(const QString& text, int& width, int& height) {
  if (OnZebraPrinter() && FPrinterFont != pfTrueType) {
    int dotsWidth = 0;
    int dotsHeight = 0;
    GetZebraTextSizeInDots(text, FPrinterFont, dotsWidth, dotsHeight);
    const double dpi = PrinterDPI();
    width = static_cast<int>(Delphi::Round(dotsWidth * 254.0 / dpi));
    height = static_cast<int>(Delphi::Round(dotsHeight * 254.0 / dpi));
    return;
  }
  const double zoom = GetZoom() > 0 ? GetZoom() : 1.0;
  const int extra = GapExtraPixels(FGap, zoom);
  QFont font = CreateFontHandle(zoom * SurfaceDPI / ScreenFontDPI);
  if (extra != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, extra);
  // The font carries the gap as its letter spacing, so font, zoom and text decide the size.
  if (FLastMeasured && FLastMeasured->Zoom == zoom && FLastMeasured->Text == text && FLastMeasured->Font == font) {
    width = FLastMeasured->Width;
    height = FLastMeasured->Height;
    return;
  }
  const auto toTenths = [zoom](int pixels) { return Delphi::Round(pixels * TenthsPerSurfacePixel / zoom); };
  const auto toInt = [](int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  width = toInt(toTenths(TextAdvance(font, FCells, text)) - extra);
  // The height is the font's and the zoom's alone: a new value in the same font keeps it.
  if (FLastMeasured && FLastMeasured->Zoom == zoom && FLastMeasured->Font == font)
    height = FLastMeasured->Height;
  else
    height = toInt(toTenths(QFontMetrics(font).height()));
  // An empty text keeps the size of a single blank, so the object stays visible.
  if (width == 0) width = toInt(toTenths(QFontMetrics(font).horizontalAdvance(u' ')) - extra);
  FLastMeasured = TMeasured{font, zoom, text, width, height};
}

int TTextModel::GetZebraTextSizeInDots(const QString& text, TPrinterFonts font, int& textWidth, int& textHeight) {
  const IModelPrinterFonts* fonts = PrinterFonts();
  int a = fonts ? fonts->GetPrinterFontDefaultWidth(font) : 0;
  int b = fonts ? fonts->GetPrinterFontDefaultHeight(font) : 0;
  if (font == pf0) {
    a = b != 0 ? static_cast<int>(Delphi::Round(static_cast<double>(a) * FFontHeight / b)) : 0;
    b = FFontHeight;
  }
  int c = 0;
  switch (font) {
    case pf0:
      c = std::max(1, static_cast<int>(Delphi::Round(FFontHeight / 15.0)));
      break;
    case pf1:
      c = 1;
      break;
    case pf2:
    case pf3:
      c = 2;
      break;
    case pf4:
      c = 5;
      break;
    case pf5:
      c = 3;
      break;
    case pf6:
      c = 8;
      break;
    case pfSansSerif:
      c = 6;
      break;
    default:
      c = 0;
      break;
  }
  textHeight = b;
  textWidth = static_cast<int>(Delphi::Round(static_cast<double>(text.size()) * (a + c)));
  if (font == pf0 || font == pfSerif || (font >= pf10 && font <= pf15))
    textWidth = static_cast<int>(Delphi::Round(textWidth * 0.4));
  return 0;
}

// ---- drawing ----

QFont TTextModel::CreateFontHandle(double scale) {
  if (IPrinterMediator* mediator = GetPrinterMediator()) {
    // The drivers size their imitation fonts for the design surface at the label's zoom
    // (the scale reaches few of them): asked for that surface, the font is then scaled to the
    // resolution wanted, so a text prints as large at 600 dpi as at 203 and at any zoom.
    const double zoom = GetZoom() > 0 ? GetZoom() : 1.0;
    const double surfaceScale = zoom * SurfaceDPI / ScreenFontDPI;
    if (std::optional<QFont> font = mediator->CreateFontHandle(*this, surfaceScale, 96)) {
      const double toTarget = scale / surfaceScale;
      if (std::abs(toTarget - 1.0) > 1e-9) {
        const int pixels = QFontInfo(*font).pixelSize();
        font->setPixelSize(std::max(1, static_cast<int>(Delphi::Round(pixels * toTarget))));
      }
      return *font;
    }
  }
  return StandInScreenFont(FPrinterFont, FFontHeight, FFontWidth, ScreenFontDPI * scale);
}

void TTextModel::PaintText(QImage& bitmap, double scale, const QString& text) {
  PaintOriented(bitmap, scale, text, GetOrientation());
}

void TTextModel::PaintOriented(QImage& bitmap, double scale, const QString& text, TFontOrientation orientation) {
  if (bitmap.isNull()) return;
  const QColor color = ColorFromTColor(GetColor());
  const double zoom = GetZoom() > 0 ? GetZoom() : 1.0;
  // scale is the target's resolution over ScreenFontDPI, for the screen and the printers alike.
  const double targetDPI = scale * ScreenFontDPI;

  if (OnZebraPrinter() && FPrinterFont != pfTrueType) {
    // The imitation font only suggests the glyphs: the text is stretched to the extent the
    // printer's resident font really takes. Its glyphs rise from a baseline four fifths down
    // the cell to near the cell's top, so the imitation's em, from a little above its tallest
    // glyphs to its baseline and the usual descent, is drawn into the cell likewise.
    int dotsWidth = 0;
    int dotsHeight = 0;
    GetZebraTextSizeInDots(text, FPrinterFont, dotsWidth, dotsHeight);
    const QFont font = CreateFontHandle(scale);
    const QFontMetrics metrics(font);
    const int em = std::max(1, QFontInfo(font).pixelSize());
    int workWidth = std::max(1, TextAdvance(font, metrics, text));
    int workHeight = std::max(1, static_cast<int>(Delphi::Round(em * 0.95)));
    if (IsQuarterTurned(orientation)) std::swap(workWidth, workHeight);
    QImage work(workWidth, workHeight, QImage::Format_ARGB32);
    work.fill(Qt::white);
    {
      QPainter painter(&work);
      painter.setPen(color);
      DrawOrientedText(painter, font, text, orientation, workWidth, workHeight,
                       static_cast<int>(Delphi::Round(em * 0.76)));
    }
    const double factor = targetDPI / PrinterDPI();
    int targetWidth = static_cast<int>(Delphi::Round(factor * dotsWidth));
    int targetHeight = static_cast<int>(Delphi::Round(factor * dotsHeight));
    if (IsQuarterTurned(orientation)) std::swap(targetWidth, targetHeight);
    if (targetWidth <= 0 || targetHeight <= 0) return;
    QPainter painter(&bitmap);
    painter.drawImage(QRect(0, 0, targetWidth, targetHeight), work);
    return;
  }

  QFont font = CreateFontHandle(scale);
  if (!(OnZebraPrinter() && FPrinterFont == pfTrueType)) {
    // The gap is in surface pixels at the zoom; at another resolution it grows with the font.
    const int extra = static_cast<int>(Delphi::Round(GapExtraPixels(FGap, zoom) * targetDPI / (SurfaceDPI * zoom)));
    if (extra != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, extra);
  }
  bitmap.fill(Qt::white);
  // The text's own extent at the target; its field is that extent unless the text was laid
  // out for a printer of another family (a label moved to another printer keeps its fields):
  // then the text is stretched into its field, as large as it was designed.
  const QFontMetrics metrics(font);
  int workWidth = std::max(1, TextAdvance(font, metrics, text));
  int workHeight = std::max(1, metrics.height());
  if (IsQuarterTurned(orientation)) std::swap(workWidth, workHeight);
  const auto near = [](int a, int b) { return std::abs(a - b) <= std::max(2, b / 8); };
  if (near(workWidth, bitmap.width()) && near(workHeight, bitmap.height())) {
    QPainter painter(&bitmap);
    painter.setPen(color);
    DrawOrientedText(painter, font, text, orientation, bitmap.width(), bitmap.height());
    return;
  }
  // Such a field is a resident font's cell: the imitation's em fills it as on a ZPL II printer
  // (above), drawn at about the field's height so that little is stretched.
  const int cell = IsQuarterTurned(orientation) ? bitmap.width() : bitmap.height();
  font.setPixelSize(std::max(1, static_cast<int>(Delphi::Round(cell / 0.95))));
  const int em = std::max(1, QFontInfo(font).pixelSize());
  workWidth = std::max(1, TextAdvance(font, QFontMetrics(font), text));
  workHeight = std::max(1, static_cast<int>(Delphi::Round(em * 0.95)));
  if (IsQuarterTurned(orientation)) std::swap(workWidth, workHeight);
  QImage work(workWidth, workHeight, QImage::Format_ARGB32);
  work.fill(Qt::white);
  {
    QPainter painter(&work);
    painter.setPen(color);
    DrawOrientedText(painter, font, text, orientation, workWidth, workHeight,
                     static_cast<int>(Delphi::Round(em * 0.76)));
  }
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(bitmap.rect(), work);
}

QImage TTextModel::RenderHorizontal(double adpi, bool oneBit) {
  // The bitmap is painted unrotated (PaintHorizontally); whoever places it turns it.
  QImage image = CreateImageBitmap32(adpi);
  PaintOriented(image, adpi / ScreenFontDPI, GetText(), fo0);
  if (oneBit) return image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  return image;
}

QImage TTextModel::GetBitmap(double adpi) { return RenderHorizontal(adpi, true); }

QImage TTextModel::GetBitmap32(double adpi, bool) { return RenderHorizontal(adpi, false); }

// ---- printer families ----

void TTextModel::ConvertFormat(bool fromCitizen) {
  if (fromCitizen) {
    if (FPrinterFont == pfSansSerif || FPrinterFont == pfSerif) {
      switch (FFontHeight) {
        case 4:
          FPrinterFont = pfSerif;
          break;
        case 5:
          FPrinterFont = pf10;
          break;
        case 6:
          FPrinterFont = pf11;
          break;
        case 8:
          FPrinterFont = pf13;
          break;
        case 10:
        case 12:
          FPrinterFont = pf14;
          break;
        case 14:
          FPrinterFont = pf15;
          break;
        default:
          break;
      }
    } else if (FPrinterFont == pfTrueType && FCitizenFontNumber == 99) {
      FFontID = QStringLiteral("TT0003M_");
    }
  } else {
    int height = 0;
    switch (FPrinterFont) {
      case pfSerif:
        height = 4;
        break;
      case pf10:
        height = 5;
        break;
      case pf11:
        height = 6;
        break;
      case pf13:
        height = 8;
        break;
      case pf14:
        height = 10;
        break;
      case pf15:
        height = 12;
        break;
      default:
        break;
    }
    if (height != 0) {
      FPrinterFont = pfSansSerif;
      FFontHeight = height;
    }
  }
  SetText(GetText());
}

// ---- records ----

void TTextModel::ApplyStoredText(QStringList& log) {
  const QString stored = FText;
  try {
    SetText(stored);
  } catch (const EMyException& error) {
    FText = stored;
    log << GetObjectName() + QStringLiteral(": ") + QString::fromUtf8(error.what());
  }
}

void TTextModel::SaveXML(pugi::xml_node node) {
  TThObjectModel::SaveXML(node);
  WriteXmlFields<IObModelText>(
      node, *this, TextRecordFields(), [](int) { return true; },
      [&](const TTextRecordField& row) {
        if (row.Special == tsText)
          AddXmlText(node, row.Name, FText);
        else if (row.Special == tsFont)
          AddXmlInt(node, row.Name, GetStoredPrinterFont());
        else  // the height and the justification are written as they stand
          WriteXmlField<IObModelText>(node, *this, row);
      });
}

bool TTextModel::LoadXML(pugi::xml_node node, TLoadContext& load) {
  const bool result = TThObjectModel::LoadXML(node, load);
  const TXmlFields f(node);
  const auto apart = [&](const TTextRecordField& row) {
    switch (row.Special) {
      case tsText:
        if (f.Has(row.Name)) {
          FText = f.Text(row.Name);
          if (FText.isEmpty()) FText = QStringLiteral(" ");
        }
        if (GetIsDate() && GetDateDontUpdate()) {
          try {
            SetDate(ScanDateTime(GetDateFormat(), FText));
          } catch (const std::exception&) {
            // A frozen date that does not fit its pattern keeps the date it had.
          }
        }
        break;
      case tsFont: {
        int font = static_cast<int>(FPrinterFont);
        f.ReadInt(row.Name, font, 0);
        if (OnOlderTSCPrinter()) ++font;
        bool changed = false;
        FPrinterFont = CheckRangePrinterFonts(font, pf0, changed);
        if (changed) AddDefaultWarning(load.Warnings, "PrinterFont");
        break;
      }
      case tsFontHeight: {
        int size = 0;
        if (f.Has("Size") && TXmlFields::ToInt(f.Text("Size"), size) && size > 0)
          FFontHeight = size;
        else
          f.ReadInt(row.Name, FFontHeight);
        break;
      }
      case tsJustification: {
        int just = static_cast<int>(FJust);
        f.ReadInt(row.Name, just);
        bool changed = false;
        FJust = CheckRangeJust(just, tjLeft, changed);
        if (changed) AddDefaultWarning(load.Warnings, "Just");
        break;
      }
      default:
        break;
    }
  };
  ReadXmlFields<IObModelText>(
      f, *this, TextRecordFields(), [](int) { return true; }, apart, load.Warnings);
  if (FFontWidth == 0) FFontWidth = FFontHeight;
  LimitTextRecordClaims(*this, load.Warnings);
  return result;
}

void TTextModel::Save(TRecordWriter& writer) {
  TThObjectModel::Save(writer);
  const int v = writer.V();
  if (v < 129)
    writer.WriteAnsiString(FText);
  else
    writer.WriteWideString(FText);
  writer.WriteByte(static_cast<std::uint8_t>(GetStoredPrinterFont()));
  writer.WriteBool(GetIsCounter());
  writer.WriteInt32(FGap);
  writer.WriteInt32(FFontHeight);
  writer.WriteByte(GetDotSizeX());
  writer.WriteByte(GetDotSizeY());
  writer.WriteBool(FSlashZero);
  if (v > 126) writer.WriteByte(static_cast<std::uint8_t>(FJust));
  if (v > 132) writer.WriteInt32(FCitizenFontNumber);
  // Files store a plain text with the counter's type and read it back as a counter, so
  // its record carries the counter's fields too; without them the reader would take the
  // next record's bytes for them.
  if (GetObjType() == otNumerator && !ModelAs<IObModelNumerator>(this)) {
    writer.WriteInt32(GetStep());
    writer.WriteBool(false);
    writer.WriteAnsiString(GetFillingZero());
    writer.WriteBool(GetSaveValue());
  }
}

bool TTextModel::Load(TRecordReader& reader, TLoadContext& load) {
  if (!TThObjectModel::Load(reader, load)) return false;
  const int v = reader.V();
  FText = v < 129 ? reader.ReadAnsiString("Text") : reader.ReadWideString("Text");
  int font = reader.ReadByte("Font");
  if (OnOlderTSCPrinter()) ++font;
  bool changed = false;
  FPrinterFont = CheckRangePrinterFonts(font, pf0, changed);
  if (changed) AddDefaultWarning(load.Warnings, "PrinterFont");
  SetIsCounter(reader.ReadBool("IsCounter"));
  FGap = reader.ReadInt32("Gap");
  FFontHeight = reader.ReadInt32("FontHeight");
  FFontWidth = FFontHeight;
  SetDotSizeX(reader.ReadByte("DotSizeX"));
  SetDotSizeY(reader.ReadByte("DotSizeY"));
  FSlashZero = reader.ReadBool("SlashZero");
  if (v > 126) {
    FJust = CheckRangeJust(reader.ReadByte("Just"), tjLeft, changed);
    if (changed) AddDefaultWarning(load.Warnings, "Just");
  }
  if (v > 132) FCitizenFontNumber = reader.ReadInt32("CitizenFontNumber");
  LimitTextRecordClaims(*this, load.Warnings);
  if (GetObjType() == otNumerator && !ModelAs<IObModelNumerator>(this)) {
    SetStep(reader.ReadInt32("Step"));
    reader.ReadBool("Base36");
    SetFillingZero(reader.ReadAnsiString("FillingZero"));
    SetSaveValue(reader.ReadBool("SaveValue"));
  }
  return true;
}
