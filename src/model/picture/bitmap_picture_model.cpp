#include "model/picture/bitmap_picture_model.h"

#include "app/global_tables.h"
#include "app/language.h"
#include "app/file_routines.h"
#include "app/picture_files.h"
#include "app/program_settings.h"
#include "base/round_to_int.h"
#include "base/my_exception.h"
#include "model/label_context.h"
#include "model/picture/dithering.h"
#include "model/picture/pictogram_symbols.h"
#include "model/printer_context.h"
#include "model/printer_mediator_intf.h"
#include "platform/folders.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QImage WhiteBitmap(QSize size) {
  QImage image(size.expandedTo(QSize(0, 0)), QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

// n copies of picture side by side.
QImage Repeated(const QImage& picture, int n) {
  QImage row(picture.width() * n, picture.height(), QImage::Format_ARGB32);
  row.fill(Qt::white);
  QPainter painter(&row);
  for (int i = 0; i < n; ++i) painter.drawImage(i * picture.width(), 0, picture);
  return row;
}

}  // namespace

TBitmapPictureModel::TBitmapPictureModel(IModelLabel* thLabel, const QString& fileName, bool isPictogram)
    : TThObjectModel(thLabel) {
  SetObjType(otBitmapPicture);
  SetPaintHorizontally(false);
  const QSize field = FieldPixels();
  if (isPictogram) {
    FIsPictogram = true;
    ChangePictogram(fileName);
  } else if (!fileName.isEmpty()) {
    if (fileName == QLatin1String("Clipboard")) {
      const QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
      const QImage image = clipboard ? clipboard->image() : QImage();
      if (image.isNull()) return;  // nothing to show: the object keeps its defaults
      FOrgImage = SaveBitmap32AsPng(image);
    } else {
      FOrgImage = ReadWholeFile(fileName);
    }
    if (!TakeSourcePicture(FOrgImage)) return;
    FInternalStore = false;
    FBitmapFilename = fileName;
    if (!LabelHasColor() && FPixelFormat != pf1bit) {
      FDithering = dmNearest;
      FOrgBitmap = ReduceToBlackAndWhite(FOrgBitmap, dmNearest);
    }
    TileIntoWorkBitmap(field.width());
  }
  SetOrientation(fo0);
  const QImage work = GetFBitmap();
  if (!work.isNull() && work.width() > 0 && work.height() > 0) {
    SetBoundsMM(GetLeftMM(), GetTopMM(), Delphi::RoundToInt(GetDotSizeInTenthMM() * work.width()),
                Delphi::RoundToInt(GetDotSizeInTenthMM() * work.height()));
    FSizeToKeep = QSize(GetWidthMM(), GetHeightMM());
  }
  SetModified(true);
}

void TBitmapPictureModel::Duplicate(IThObjectModel& source) {
  TThObjectModel::Duplicate(source);
  auto* picture = ModelAs<IObModelBitmapPicture>(&source);
  if (!picture) return;
  FOrgBitmap = picture->GetOrgBitmap();
  SetFBitmap(source.GetFBitmap());
  FBitmapFilename = picture->GetBitmapFilename();
  FInternalStore = picture->GetInternalStore();
  FKeepScale = picture->GetKeepScale();
  FScaleX = picture->GetScaleX();
  FScaleY = picture->GetScaleY();
  FKeepSize = picture->GetKeepSize();
  FSizeToKeep = picture->GetSizeToKeep();
  FGraphicsSizeFitMode = picture->GetGraphicsSizeFitMode();
  FKeepAspectRatio = picture->GetKeepAspectRatio();
  FLinkXYSizes = picture->GetLinkXYSizes();
  FFitGraphicsToField = picture->GetFitGraphicsToField();
  FFitFieldToGraphics = picture->GetFitFieldToGraphics();
  FIsPictogram = picture->GetIsPictogram();
  FGraphicsAnchor = picture->GetGraphicsAnchor();
  FDithering = picture->GetDithering();
  if (auto* same = dynamic_cast<TBitmapPictureModel*>(&source)) {
    FPixelFormat = same->FPixelFormat;
    // The source bytes travel with a copy too: a copy saved embedded keeps the file's own bytes.
    FOrgImage = same->FOrgImage;
    FIncorrectValue = same->FIncorrectValue;
    FLastLoadError = same->FLastLoadError;
    // A copy of a resampled picture resamples from the same origin.
    if (!same->FWorkOrigin.Bitmap.isNull() && same->FWorkOrigin.ResampledKey == source.GetFBitmap().cacheKey()) {
      FWorkOrigin = same->FWorkOrigin;
      FWorkOrigin.ResampledKey = GetFBitmap().cacheKey();
    }
  } else {
    SetPixelFormat(picture->GetPixelFormat());
  }
}

// ---- pixel format ----

QImage::Format TBitmapPictureModel::GetPixelFormat() const { return ImageFormatOf(FPixelFormat); }

void TBitmapPictureModel::SetPixelFormat(QImage::Format value) {
  switch (value) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      FPixelFormat = pf1bit;
      break;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
      FPixelFormat = pf8bit;
      break;
    case QImage::Format_RGB555:
      FPixelFormat = pf15bit;
      break;
    case QImage::Format_RGB16:
      FPixelFormat = pf16bit;
      break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      FPixelFormat = pf32bit;
      break;
    default:
      FPixelFormat = pf24bit;
      break;
  }
}

// ---- pictures ----

namespace {

// size in its proportions within limit pixels.
QSize WithinPixels(QSize size, qint64 limit) {
  const qint64 area = qint64(std::max(size.width(), 0)) * std::max(size.height(), 0);
  if (area <= limit) return size;
  const double shrink = std::sqrt(double(limit) / double(area));
  return QSize(std::max(1, int(size.width() * shrink)), std::max(1, int(size.height() * shrink)));
}

// About a 250 mm square field at 8 dots per millimetre.
constexpr qint64 MaxStandInPixels = 4'000'000;

}  // namespace

QSize TBitmapPictureModel::FieldPixels() const {
  // A damaged file may claim a field metres wide: the field stays within the size every
  // decoded picture keeps, in its proportions.
  return WithinPixels(QSize(Delphi::RoundToInt(GetWidthMM() * 8 / 10.0), Delphi::RoundToInt(GetHeightMM() * 8 / 10.0)),
                      MaxPicturePixels);
}

QSize TBitmapPictureModel::StandInPixels() const { return WithinPixels(FieldPixels(), MaxStandInPixels); }

bool TBitmapPictureModel::LabelHasColor() const {
  const IModelLabel* label = GetThLabel();
  return !label || label->ColorSupport();
}

double TBitmapPictureModel::PrinterDPI() const {
  const IModelPrinter* printer = GetThPrinter();
  return printer ? printer->GetDPI() : DefaultDPI;
}

bool TBitmapPictureModel::HoldsMetafile() const {
  TGraphicKind kind = gkNone;
  return FindGraphicClassBySignature(FOrgImage, kind) && kind == gkMetafile;
}

bool TBitmapPictureModel::TakeSourcePicture(const QByteArray& bytes) {
  TDecodedPicture picture;
  if (!LoadBitmap32FromBytes(bytes, picture)) return false;
  FOrgBitmap = picture.Bitmap32;
  FPixelFormat = picture.PixelFormat;
  FIncorrectValue = false;
  FLastLoadError.clear();
  return true;
}

void TBitmapPictureModel::TileIntoWorkBitmap(int fieldWidthPixels) {
  const int fieldDots = Delphi::RoundToInt(GetDotsPerMM() * fieldWidthPixels / 8.0);
  const int width = FOrgBitmap.width();
  if (width > 0 && width * 5 < fieldDots)
    SetFBitmap(Repeated(FOrgBitmap, std::max(1, fieldDots / width)));
  else
    SetFBitmap(FOrgBitmap);
}

void TBitmapPictureModel::WorkBitmapForLoadedFile() {
  const QSize field = FieldPixels();
  const int pw = FOrgBitmap.width();
  const int ph = FOrgBitmap.height();
  if (pw <= 0 || ph <= 0 || std::abs(double(field.width()) / pw - double(field.height()) / ph) <= 4) {
    SetFBitmap(FOrgBitmap);
    return;
  }
  SaveToErrorLog(QStringLiteral("Bitmap: big bitmap"));
  const double zoom = GetZoom() > 0 ? GetZoom() : 1.0;
  const int n = Delphi::RoundToInt(field.width() / zoom) / pw;
  SetFBitmap(n > 0 ? Repeated(FOrgBitmap, n) : QImage());
}

QImage TBitmapPictureModel::Placeholder() const {
  QImage image = WhiteBitmap(StandInPixels().expandedTo(QSize(1, 1)));
  QPainter painter(&image);
  painter.setPen(Qt::black);
  const QRect frame = image.rect().adjusted(0, 0, -1, -1);
  painter.drawRect(frame);
  painter.drawLine(frame.topLeft(), frame.bottomRight());
  painter.drawLine(frame.bottomLeft(), frame.topRight());
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(8, std::min(image.height() / 4, 24)));
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Incorrect value"));
  return image;
}

void TBitmapPictureModel::ShowIncorrectValue(const QString& reason, QStringList* warnings) {
  FIncorrectValue = true;
  FLastLoadError = reason;
  FOrgBitmap = Placeholder();
  SetFBitmap(FOrgBitmap);
  SetModified(true);
  SaveToErrorLog(GetObjectName() + QStringLiteral(" bitmap: ") + reason);
  if (warnings) *warnings << LoadWarning();
}

QString TBitmapPictureModel::LoadWarning() const {
  return GetLangText("strPictureNotLoaded") + u' ' + GetObjectName() + QStringLiteral(": ") + FLastLoadError;
}

void TBitmapPictureModel::ReportMetafile(QStringList& warnings) {
  warnings << GetLangText("strPictureNotLoaded") + u' ' + GetObjectName() + QStringLiteral(": ") +
                  GetLangText("strPictureIsMetafile");
}

void TBitmapPictureModel::ChangeGraphics(const QString& name) {
  const int fieldWidth = FieldPixels().width();
  const int oldLeft = GetLeftMM(), oldTop = GetTopMM(), oldWidth = GetWidthMM(), oldHeight = GetHeightMM();
  QString found;
  if (!name.isEmpty()) {
    if (QFileInfo(name).isFile()) {
      found = name;
    } else {
      IProgramSettings& settings = GetThLabel() ? GetThLabel()->Settings() : NoProgramSettings();
      const QString labelFile = GetThLabel() ? GetThLabel()->FileName() : QString();
      QStringList candidates{name};
      for (const QString& ext : GraphicExtensions) candidates << Folders::ChangeFileExt(name, ext);
      for (const QString& candidate : candidates) {
        found = settings.SearchLabelGraphicsPath(candidate, labelFile);
        if (!found.isEmpty()) break;
      }
    }
  }
  if (found.isEmpty()) {
    FOrgBitmap = WhiteBitmap(FOrgBitmap.isNull() ? StandInPixels() : FOrgBitmap.size());
    FIncorrectValue = !name.isEmpty();
    FLastLoadError = name.isEmpty() ? QString() : FileNotFoundText(name);
  } else {
    try {
      const QByteArray bytes = ReadWholeFile(found);
      if (!TakeSourcePicture(bytes)) throw EMyException(GetLangText("strPictureUnreadable") + u' ' + found);
      FOrgImage = bytes;
    } catch (const EMyException& e) {
      ShowIncorrectValue(e.Message(), nullptr);
      throw;
    }
    FInternalStore = false;
    FBitmapFilename = found;
  }
  TileIntoWorkBitmap(fieldWidth);
  if (FFitFieldToGraphics) {
    const bool upright = GetOrientation() == fo0 || GetOrientation() == fo180;
    const int alongWidth = upright ? FOrgBitmap.width() : FOrgBitmap.height();
    const int alongHeight = upright ? FOrgBitmap.height() : FOrgBitmap.width();
    const int newWidth = Delphi::RoundToInt(alongWidth * FScaleX / 10000.0 * GetDotSizeInTenthMM());
    const int newHeight = Delphi::RoundToInt(alongHeight * FScaleY / 10000.0 * GetDotSizeInTenthMM());
    const int cx = oldLeft + oldWidth / 2;
    const int cy = oldTop + oldHeight / 2;
    int left = oldLeft, top = oldTop;
    switch (FGraphicsAnchor) {
      case gaTop:
        left = cx - newWidth / 2;
        break;
      case gaTopRight:
        left = oldLeft + oldWidth - newWidth;
        break;
      case gaLeft:
        top = cy - newHeight / 2;
        break;
      case gaCenter:
        left = cx - newWidth / 2;
        top = cy - newHeight / 2;
        break;
      case gaRight:
        left = oldLeft + oldWidth - newWidth;
        top = cy - newHeight / 2;
        break;
      case gaBottomLeft:
        top = oldTop + oldHeight - newHeight;
        break;
      case gaBottom:
        left = cx - newWidth / 2;
        top = oldTop + oldHeight - newHeight;
        break;
      case gaBottomRight:
        left = oldLeft + oldWidth - newWidth;
        top = oldTop + oldHeight - newHeight;
        break;
      default:
        break;
    }
    SetBoundsMM(left, top, newWidth, newHeight);
  } else if (FFitGraphicsToField) {
    SetBoundsMM(GetLeftMM(), GetTopMM(), GetWidthMM(), GetHeightMM());
  }
}

void TBitmapPictureModel::ReplaceMissingPicture(const QString& fileName) {
  const QByteArray bytes = ReadWholeFile(fileName);
  TDecodedPicture picture;
  if (!LoadBitmap32FromBytes(bytes, picture)) throw EMyException(GetLangText("strPictureUnreadable") + u' ' + fileName);
  FOrgBitmap = picture.Bitmap32;
  FPixelFormat = picture.PixelFormat;
  FOrgImage = bytes;
  FBitmapFilename = fileName;
  SetFBitmap(FOrgBitmap);
  FIncorrectValue = false;
  FLastLoadError.clear();
  SetModified(true);
}

void TBitmapPictureModel::ChangePictogram(const QString& pictogramName) {
  const QString name = pictogramName.isEmpty() ? QString::fromLatin1(TPictogramSymbols::FrameName) : pictogramName;
  FBitmapFilename = name;
  int width = GetWidthDots();
  int height = GetHeightDots();
  if (width == 0 || height == 0) {
    const IModelLabel* label = GetThLabel();
    const double dpi = PrinterDPI();
    width = label ? label->MMtoDots(label->WidthMM(), dpi) : 0;
    height = label ? label->MMtoDots(label->HeightMM(), dpi) : 0;
  }
  const QImage drawn = PictogramSet()->GetBitmap(name, width, height, QImage::Format_Mono);
  if (drawn.isNull()) {
    // Not in the set (or no size): an empty picture of the size asked for.
    FOrgBitmap = WhiteBitmap(QSize(width, height));
  } else {
    FOrgBitmap = drawn.convertToFormat(QImage::Format_ARGB32);
  }
  FPixelFormat = pf1bit;
  SetFBitmap(FOrgBitmap);
  FOrgImage = SaveBitmap32AsPng(FOrgBitmap);
  FIncorrectValue = false;
  FLastLoadError.clear();
}

void TBitmapPictureModel::SetNewBitmap(const QImage& bitmap) { SetFBitmap(bitmap.copy()); }

void TBitmapPictureModel::SetNewOrgBitmap(const QImage& bitmap) {
  FOrgBitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
  FOrgImage = SaveBitmap32AsPng(FOrgBitmap);
  FIncorrectValue = false;
  FLastLoadError.clear();
}

void TBitmapPictureModel::CalcNewSize() {
  const QImage work = GetFBitmap();
  SetBoundsMM(GetLeftMM(), GetTopMM(), Delphi::RoundToInt(GetDotSizeInTenthMM() * work.width()),
              Delphi::RoundToInt(GetDotSizeInTenthMM() * work.height()));
}

void TBitmapPictureModel::UpdateDatabaseValue() {
  IModelLabel* label = GetThLabel();
  if (!label || !label->TableActive() || GetField().isEmpty()) return;
  const std::optional<QString> found = label->CurrentRecordField(label->CorrectFieldName(GetField()));
  if (!found)
    throw EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strFieldNotFound")), {GetField(), GetObjectName()}));
  ChangeGraphics(*found);
}

// ---- printing ----

void TBitmapPictureModel::Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                int column) {
  IPrinterMediator* mediator = GetPrinterMediator();
  SetPrinted(mediator && mediator->Print(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, column, 0));
}

void TBitmapPictureModel::Print(QImage& bitmap, int moveX, int moveY) {
  if (IPrinterMediator* mediator = GetPrinterMediator())
    SetPrinted(mediator->Print(*this, bitmap, moveX, moveY));
  else
    TThObjectModel::Print(bitmap, moveX, moveY);
}

void TBitmapPictureModel::Print(QPainter& canvas, int moveX, int moveY) {
  IPrinterMediator* mediator = GetPrinterMediator();
  SetPrinted(mediator && mediator->Print(*this, canvas, moveX, moveY));
}

void TBitmapPictureModel::SendBitmap(TPrintDirection direction, int column, bool toFlash) {
  if (IPrinterMediator* mediator = GetPrinterMediator()) mediator->SendBitmap(*this, direction, column, toFlash);
}
