// The picture object's part of the label files: its XML elements (pictures inside the label
// as Base64 lines) and its binary record (the working bitmap at one bit per pixel).
#include "model/picture/bitmap_picture_model.h"

#include "app/base64_lines.h"
#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/program_settings.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "model/label_context.h"
#include "model/load_context.h"
#include "model/picture/bmp32_image.h"
#include "model/record_stream.h"
#include "model/xml_fields.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The lines each followed by CR LF, the last one too.
QString LinesText(const QByteArray& bytes) {
  QString text;
  for (const QString& line : EncodeBytesToLines(bytes)) text += line + QStringLiteral("\r\n");
  return text;
}

QByteArray BytesOfLines(const QString& text) { return DecodeLinesToBytes(text.split(u'\n')); }

// fileName relative to folder; the name as it stands when it is not a path in a folder.
QString RelativeTo(const QString& folder, const QString& fileName) {
  if (folder.isEmpty() || fileName.isEmpty() || QFileInfo(fileName).isRelative()) return fileName;
  return QDir(folder).relativeFilePath(fileName);
}
}  // namespace

// ---- XML ----

void TBitmapPictureModel::SaveXML(pugi::xml_node node) {
  TThObjectModel::SaveXML(node);
  FInternalStore = FInternalStore || FIsPictogram;
  const QString labelFile = GetThLabel() ? GetThLabel()->FileName() : QString();
  AddXmlBool(node, "InternalStore", FInternalStore);
  AddXmlText(node, "BitmapFilename", FBitmapFilename);
  AddXmlText(node, "LabelRelativeBitmapFilename", RelativeTo(Folders::ExtractFilePath(labelFile), FBitmapFilename));
  AddXmlText(node, "ProgramRelativeBitmapFilename", RelativeTo(Folders::ProgramFolder(), FBitmapFilename));
  AddXmlBool(node, "PreserveScale", FKeepScale);
  AddXmlBool(node, "PreserveSize", FKeepSize);
  AddXmlInt(node, "GraphicsSizeFitMode", FGraphicsSizeFitMode);
  AddXmlBool(node, "PreserveAspectRatio", FKeepAspectRatio);
  AddXmlBool(node, "LinkXYSizes", FLinkXYSizes);
  AddXmlInt(node, "ScaleX", FScaleX);
  AddXmlInt(node, "ScaleY", FScaleY);
  AddXmlBool(node, "FitToField", FFitGraphicsToField);
  AddXmlBool(node, "FitFieldToGraphics", FFitFieldToGraphics);
  AddXmlInt(node, "GraphicsAnchor", FGraphicsAnchor);
  AddXmlInt(node, "Dithering", FDithering);
  AddXmlInt(node, "PixelFormat", FPixelFormat);
  AddXmlBool(node, "IsPictogram", FIsPictogram);
  AddXmlInt(node, "PictogramParent", FPictogramParent);
  pugi::xml_node children = node.append_child("PictogramChild");
  for (int id : FPictogramChild) AddXmlInt(children, "ChildID", id);
  if (!FInternalStore) return;
  AddXmlText(node, "Bitmap", LinesText(EncodeBmp32(GetFBitmap())));
  // The source file's own bytes, kept as read (also when this program cannot draw them).
  if (FOrgImage.isEmpty() && !FOrgBitmap.isNull()) FOrgImage = SaveBitmap32AsPng(FOrgBitmap);
  if (!FOrgImage.isEmpty()) AddXmlText(node, "OrgImage", LinesText(FOrgImage));
}

bool TBitmapPictureModel::LoadXML(pugi::xml_node node, TLoadContext& load) {
  SaveToErrorLog(QStringLiteral("Bitmap: inherited LoadXML"));
  const bool result = TThObjectModel::LoadXML(node, load);
  QStringList& warnings = load.Warnings;
  FOrgBitmap = QImage(StandInPixels(), QImage::Format_ARGB32);
  FOrgBitmap.fill(Qt::white);
  FPictogramChild.clear();
  for (pugi::xml_node child : node.child("PictogramChild").children("ChildID")) {
    int id = 0;
    if (TXmlFields::ToInt(QString::fromUtf8(child.text().get()), id)) FPictogramChild << id;
  }
  const TXmlFields f(node);
  f.ReadBool("InternalStore", FInternalStore);
  f.ReadString("BitmapFilename", FBitmapFilename);
  f.ReadBool("PreserveScale", FKeepScale);
  FScaleX = FScaleY = 0;
  f.ReadInt("ScaleX", FScaleX);
  f.ReadInt("ScaleY", FScaleY);
  f.ReadBool("PreserveSize", FKeepSize);
  f.ReadIntAs("GraphicsSizeFitMode", FGraphicsSizeFitMode);
  f.ReadBool("PreserveAspectRatio", FKeepAspectRatio);
  f.ReadBool("LinkXYSizes", FLinkXYSizes);
  f.ReadBool("FitToField", FFitGraphicsToField);
  if (f.Has("FitFieldToGraphics")) {
    f.ReadBool("FitFieldToGraphics", FFitFieldToGraphics);
  } else if (FKeepSize) {
    FFitGraphicsToField = true;
    FFitFieldToGraphics = false;
  }
  f.ReadIntAs("GraphicsAnchor", FGraphicsAnchor);
  f.ReadIntAs("PixelFormat", FPixelFormat);
  f.ReadIntAs("Dithering", FDithering);
  // Ordinals outside their types read as the defaults, with a warning.
  const auto keepInRange = [&](auto& field, int last, auto fallback, const char* name) {
    if (static_cast<int>(field) >= 0 && static_cast<int>(field) <= last) return;
    field = fallback;
    AddDefaultWarning(warnings, name);
  };
  keepInRange(FGraphicsSizeFitMode, gsScaled, gsOriginalSize, "GraphicsSizeFitMode");
  keepInRange(FGraphicsAnchor, gaBottomRight, gaTopLeft, "GraphicsAnchor");
  keepInRange(FPixelFormat, pfCustom, pf24bit, "PixelFormat");
  keepInRange(FDithering, dmBurkes, dmNearest, "Dithering");
  f.ReadBool("IsPictogram", FIsPictogram);
  FPictogramParent = -1;
  f.ReadInt("PictogramParent", FPictogramParent, -1);
  FInternalStore = FInternalStore || FIsPictogram;

  if (FIsPictogram) {
    SaveToErrorLog(QStringLiteral("Bitmap: ChangePictogram"));
    ChangePictogram(FBitmapFilename);
  } else if (FInternalStore || RecordVersionGate(load.Version) < 101) {
    SaveToErrorLog(QStringLiteral("Bitmap: Load - internal store"));
    LoadEmbedded(f, warnings);
  } else {
    LoadFromFile(warnings);
  }
  SaveToErrorLog(QStringLiteral("Bitmap: Load - end"));
  CalculateScales();
  // A picture kept in the label that could not be loaded marks the label changed, as its
  // placeholder would be saved; one read from its own file does not: a save writes the same
  // file name, and the label stays as its file holds it until the user changes it.
  SetModified(FIncorrectValue && FInternalStore);
  return result;
}

void TBitmapPictureModel::LoadEmbedded(const TXmlFields& f, QStringList& warnings) {
  const QByteArray stored = BytesOfLines(f.Text("Bitmap"));
  QImage work = DecodeBmp32(stored);
  if (work.isNull() && !stored.isEmpty()) {
    TDecodedPicture picture;
    try {
      if (LoadBitmap32FromBytes(stored, picture)) work = picture.Bitmap32;
    } catch (const EMyException&) {
      // The source bytes below may still give the picture.
    }
  }
  SetFBitmap(work);
  FOrgImage = BytesOfLines(f.Text("OrgImage"));
  const TPixelFormat storedFormat = FPixelFormat;
  QString error;
  try {
    if (!FOrgImage.isEmpty() && TakeSourcePicture(FOrgImage)) return;
  } catch (const EMyException& e) {
    if (HoldsMetafile())
      ReportMetafile(warnings);
    else
      error = e.Message();
  }
  // The source bytes are absent or not drawable here: the stored working bitmap stands in.
  FPixelFormat = storedFormat;
  if (!work.isNull()) {
    FOrgBitmap = work;
    if (!error.isEmpty())
      warnings << GetLangText("strPictureNotLoaded") + u' ' + GetObjectName() + QStringLiteral(": ") + error;
    return;
  }
  const QByteArray keep = FOrgImage;  // kept for the next save whatever the placeholder shows
  ShowIncorrectValue(error.isEmpty() ? GetLangText("strPictureUnreadable") : error, &warnings);
  FOrgImage = keep;
}

void TBitmapPictureModel::LoadFromFile(QStringList& warnings) {
  IModelLabel* label = GetThLabel();
  IProgramSettings& settings = label ? label->Settings() : NoProgramSettings();
  const QString name = settings.SearchLabelGraphicsPath(FBitmapFilename, label ? label->FileName() : QString());
  SaveToErrorLog(QStringLiteral("Bitmap: Load - from file: ") + name);
  if (name.isEmpty()) {
    ShowIncorrectValue(FileNotFoundText(FBitmapFilename), &warnings);
    return;
  }
  SaveToErrorLog(QStringLiteral("Bitmap: LoadAnyImage"));
  try {
    const QByteArray bytes = ReadWholeFile(name);
    if (!TakeSourcePicture(bytes)) throw EMyException(GetLangText("strPictureUnreadable") + u' ' + name);
    FOrgImage = bytes;
  } catch (const EMyException& e) {
    ShowIncorrectValue(e.Message(), &warnings);
    return;
  }
  WorkBitmapForLoadedFile();
}

// ---- binary ----

void TBitmapPictureModel::Save(TRecordWriter& writer) {
  TThObjectModel::Save(writer);
  writer.WriteBool(FInternalStore);
  writer.WriteAnsiString(FBitmapFilename);
  if (writer.V() > 129) {
    writer.WriteBool(FKeepScale);
    writer.WriteBool(FKeepSize);
  }
  if (!FInternalStore) return;
  const QImage work = GetFBitmap().convertToFormat(QImage::Format_ARGB32);
  writer.WriteInt32(work.width());
  writer.WriteInt32(work.height());
  const int rowBytes = (work.width() + 7) / 8;
  for (int y = 0; y < work.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(work.constScanLine(y));
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < work.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) != 0x00FFFFFFu) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    for (char byte : row) writer.WriteByte(static_cast<std::uint8_t>(byte));
  }
}

bool TBitmapPictureModel::Load(TRecordReader& reader, TLoadContext& load) {
  if (!TThObjectModel::Load(reader, load)) return false;
  const int v = reader.V();
  FOrgBitmap = QImage(StandInPixels(), QImage::Format_ARGB32);
  FOrgBitmap.fill(Qt::white);
  FScaleX = FScaleY = 0;
  FInternalStore = reader.ReadBool("InternalStore");
  FBitmapFilename = reader.ReadAnsiString("BitmapFilename");
  if (v > 129) {
    FKeepScale = reader.ReadBool("KeepScale");
    FKeepSize = reader.ReadBool("KeepSize");
  }
  if (FInternalStore || v <= 100) {
    const std::int32_t width = reader.ReadInt32("BitmapWidth");
    const std::int32_t height = reader.ReadInt32("BitmapHeight");
    if (width < 0 || height < 0)
      throw EMyException(GetLangText("strObjectRecordTruncated") + QStringLiteral(" (Bitmap)"));
    if (qint64(width) * height > MaxPicturePixels)
      throw EMyException(GetLangText("strPictureTooLarge") + QStringLiteral(" %1 x %2").arg(width).arg(height));
    const int rowBytes = (width + 7) / 8;
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // A picture without width has no rows to read, however many the record claims.
    for (int y = 0; rowBytes > 0 && y < height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int i = 0; i < rowBytes; ++i) {
        const std::uint8_t byte = reader.ReadByte("Bitmap");
        for (int bit = 0; bit < 8 && i * 8 + bit < width; ++bit)
          if (byte & (0x80 >> bit)) line[i * 8 + bit] = qRgb(0, 0, 0);
      }
    }
    const TMyIniFile* ini = GetThLabel() ? GetThLabel()->Settings().ProgramIni() : nullptr;
    if (ini && ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("RotatedBitmapSavedWithLabel"), false))
      picture = RotateMonoBitmap(picture, 450 - 90 * static_cast<int>(GetOrientation()), LabelHasColor())
                    .convertToFormat(QImage::Format_ARGB32);
    SetFBitmap(picture);
    FOrgBitmap = picture;
  } else {
    LoadFromFile(load.Warnings);
  }
  FSizeToKeep = QSize(GetWidthMM(), GetHeightMM());
  CalculateScales();
  // A picture kept in the label that could not be loaded marks the label changed, as its
  // placeholder would be saved; one read from its own file does not: a save writes the same
  // file name, and the label stays as its file holds it until the user changes it.
  SetModified(FIncorrectValue && FInternalStore);
  return true;
}
