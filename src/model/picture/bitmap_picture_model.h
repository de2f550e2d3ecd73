#pragma once
// The picture object: a raster or vector picture from a file, from a database field, from the
// label file itself or from the pictogram set, fitted into its field, turned, mirrored and,
// on labels printed without colour, reduced to black and white.
//
// It keeps the picture as loaded (the source bitmap, OrgBitmap), the working bitmap the
// designer shows (the base's bitmap: the picture, repeated side by side when it is much
// narrower than the field) and the source file's own bytes, which an embedded picture carries
// in the label file unchanged, also when this program cannot draw them (Windows metafiles).
//
// A picture that cannot be loaded never stops a label: the object shows a placeholder (a
// frame with both diagonals and "Incorrect value"), GetIncorrectValue() tells so, and the
// reason is a warning of the load.
//
// Files by job: bitmap_picture_model.cpp (data, copying, loading pictures, printing),
// bitmap_picture_records.cpp (label files), bitmap_picture_rendering.cpp (bitmaps at a
// resolution, scales, anchors).
//
// Drawing entry points for the screen and the system printer: GetBitmap32(dpi, false) gives
// the object's field at dpi in 32 bits (turned and mirrored; reduced to black and white on a
// label without colour); GetBitmap(dpi) gives the same one bit per pixel on such labels.

#include "app/picture_files.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/picture/picture_types.h"
#include "model/th_object_model.h"

#include <QByteArray>
#include <QImage>

class TXmlFields;

class TBitmapPictureModel : public TThObjectModel, public IObModelBitmapPicture {
 public:
  // fileName: a picture file, "Clipboard" (the clipboard's picture) or, with isPictogram, a
  // pictogram key. An empty name makes an empty picture object (the label readers' way).
  TBitmapPictureModel(IModelLabel* thLabel, const QString& fileName = QString(), bool isPictogram = false);

  // ---- copying ----
  void Clone(IThObjectModel& source) override { Duplicate(source); }
  void Duplicate(IThObjectModel& source) override;

  // ---- records (bitmap_picture_records.cpp) ----
  bool Load(TRecordReader& reader, TLoadContext& load) override;
  bool LoadXML(pugi::xml_node node, TLoadContext& load) override;
  void Save(TRecordWriter& writer) override;
  void SaveXML(pugi::xml_node node) override;

  // ---- pictures ----
  // Another picture file (a database value, the designer). An empty name gives a white
  // picture; a name found nowhere too (the object then shows the incorrect-value state). A
  // file found but not usable (damaged, too large, a metafile) raises EMyException after the
  // object has switched to the placeholder.
  void ChangeGraphics(const QString& name) override;
  void ChangePictogram(const QString& pictogramName) override;
  void SetNewBitmap(const QImage& bitmap);
  // The source bitmap becomes a copy of bitmap and the source bytes that bitmap as PNG.
  void SetNewOrgBitmap(const QImage& bitmap);
  void CalcNewSize() override;
  void UpdateDatabaseValue() override;

  // The user's answer to a picture that could not be loaded: this file becomes the object's
  // picture as it is (no repeating, the field kept). Raises EMyException, changing nothing,
  // when the file is no usable picture.
  void ReplaceMissingPicture(const QString& fileName);
  // True when the picture could not be loaded; LastLoadError says why.
  bool GetIncorrectValue() const { return FIncorrectValue; }
  QString LastLoadError() const { return FLastLoadError; }
  // The load warning that says so: "strPictureNotLoaded", the object's name and LastLoadError.
  QString LoadWarning() const;
  // The source file's own bytes (PNG, JPEG, a metafile...), kept for the label file.
  QByteArray OrgImage() const { return FOrgImage; }
  // True when the source bytes are a Windows metafile (drawn from its stored rendering).
  bool HoldsMetafile() const;

  // ---- printing ----
  void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column) override;
  void Print(QImage& bitmap, int moveX, int moveY) override;
  void Print(QPainter& canvas, int moveX, int moveY) override;
  void SendBitmap(TPrintDirection direction, int column, bool toFlash) override;
  bool ShouldBeSentAsBitmap() override { return true; }

  // ---- rendering (bitmap_picture_rendering.cpp) ----
  QImage GetBitmap(double adpi) override;
  QImage GetBitmap32(double adpi, bool fixedDPI) override;
  void CalculateScales() override;
  void ChangeDPI(TDPI oldDPI, TDPI newDPI) override;
  void Rotate(int angle, int labelWidth, int labelHeight) override;

  // ---- properties ----
  QString GetBitmapFilename() const override { return FBitmapFilename; }
  void SetBitmapFilename(const QString& value) override { FBitmapFilename = value; }
  bool GetInternalStore() const override { return FInternalStore; }
  void SetInternalStore(bool value) override { FInternalStore = value; }
  bool GetKeepScale() const override { return FKeepScale; }
  void SetKeepScale(bool value) override { FKeepScale = value; }
  int GetScaleX() const override { return FScaleX; }
  void SetScaleX(int value) override { FScaleX = SnappedScale(value); }
  int GetScaleY() const override { return FScaleY; }
  void SetScaleY(int value) override { FScaleY = SnappedScale(value); }
  bool GetKeepSize() const override { return FKeepSize; }
  void SetKeepSize(bool value) override { FKeepSize = value; }
  QSize GetSizeToKeep() const override { return FSizeToKeep; }
  void SetSizeToKeep(const QSize& value) override { FSizeToKeep = value; }
  TGraphicsSizeFitMode GetGraphicsSizeFitMode() const override { return FGraphicsSizeFitMode; }
  void SetGraphicsSizeFitMode(TGraphicsSizeFitMode value) override { FGraphicsSizeFitMode = value; }
  bool GetKeepAspectRatio() const override { return FKeepAspectRatio; }
  void SetKeepAspectRatio(bool value) override { FKeepAspectRatio = value; }
  bool GetLinkXYSizes() const override { return FLinkXYSizes; }
  void SetLinkXYSizes(bool value) override { FLinkXYSizes = value; }
  bool GetFitGraphicsToField() const override { return FFitGraphicsToField; }
  void SetFitGraphicsToField(bool value) override { FFitGraphicsToField = value; }
  bool GetFitFieldToGraphics() const override { return FFitFieldToGraphics; }
  void SetFitFieldToGraphics(bool value) override { FFitFieldToGraphics = value; }
  TGraphicsAnchor GetGraphicsAnchor() const override { return FGraphicsAnchor; }
  void SetGraphicsAnchor(TGraphicsAnchor value) override { FGraphicsAnchor = value; }
  TDitherMode GetDithering() const override { return FDithering; }
  void SetDithering(TDitherMode value) override { FDithering = value; }
  // The stored pixel format as Qt's nearest; the ordinal itself is kept as read.
  QImage::Format GetPixelFormat() const override;
  void SetPixelFormat(QImage::Format value) override;
  TPixelFormat GetStoredPixelFormat() const { return FPixelFormat; }
  bool GetIsPictogram() const override { return FIsPictogram; }
  void SetIsPictogram(bool value) override { FIsPictogram = value; }
  int GetPictogramParent() const override { return FPictogramParent; }
  void SetPictogramParent(int value) override { FPictogramParent = value; }
  QList<int> GetPictogramChild() const override { return FPictogramChild; }
  QList<int>& PictogramChild() { return FPictogramChild; }
  QImage GetOrgBitmap() const override { return FOrgBitmap; }

  // A scale within 30 of 10000 (100 %) is 10000.
  static int SnappedScale(int value) { return value > 10000 - 30 && value < 10000 + 30 ? 10000 : value; }
  // Where a w × h picture sits in a field of fieldWidth × fieldHeight: centred at
  // (fieldWidth - w) div 2, or with halvesApart at fieldWidth div 2 - w div 2 (likewise down).
  static QPoint AnchoredOffset(TGraphicsAnchor anchor, int fieldWidth, int fieldHeight, int w, int h,
                               bool halvesApart = false);
  // The anchor after the object turned by 90, 180 or 270 degrees; others keep it.
  static TGraphicsAnchor RotatedAnchor(TGraphicsAnchor anchor, int angle);

 private:
  // The field in design pixels (8 per millimetre).
  QSize FieldPixels() const;
  // The white picture that stands in for a picture not (yet) read: the field's proportions
  // within MaxStandInPixels. White scaled is white, so a field metres wide costs no more
  // than a label-sized one, in memory and in the Base64 lines a save writes.
  QSize StandInPixels() const;
  // Decodes bytes into the source bitmap; false when they are no known picture. Throws as
  // LoadBitmap32FromBytes does.
  bool TakeSourcePicture(const QByteArray& bytes);
  // The working bitmap from the source: the picture repeated side by side when it is less
  // than a fifth of the field's width in dots (at least once), else a copy.
  void TileIntoWorkBitmap(int fieldWidthPixels);
  // The working bitmap for a picture read from a file with a label: a copy when the field's
  // proportions agree with the picture's, else copies side by side.
  void WorkBitmapForLoadedFile();
  // The picture could not be loaded: the placeholder, the reason kept and given to the load.
  void ShowIncorrectValue(const QString& reason, QStringList* warnings);
  QImage Placeholder() const;
  // Pictures held in the record: the working bitmap, and the source from the source bytes.
  void LoadEmbedded(const TXmlFields& fields, QStringList& warnings);
  void LoadFromFile(QStringList& warnings);
  // The drawing on a label without colour support: black and white.
  bool LabelHasColor() const;
  // Clockwise degrees of the orientation: fo0 0, fo90 90, fo180 180, fo270 270 (others 0).
  int OrientationAngle() const;
  // The source bitmap, or its black-and-white reduction on a label without colour.
  QImage DrawingBitmap();
  QImage ReducedDrawingBitmap();
  double PrinterDPI() const;
  void ReportMetafile(QStringList& warnings);

  QImage FOrgBitmap;
  TPixelFormat FPixelFormat = pf24bit;
  QByteArray FOrgImage;
  QString FBitmapFilename;
  bool FInternalStore = false;
  TGraphicsSizeFitMode FGraphicsSizeFitMode = gsOriginalSize;
  bool FKeepAspectRatio = true;
  bool FKeepScale = false;
  int FScaleX = 10000;
  int FScaleY = 10000;
  bool FKeepSize = false;
  QSize FSizeToKeep{0, 0};
  bool FLinkXYSizes = false;
  bool FFitGraphicsToField = false;
  bool FFitFieldToGraphics = true;
  TGraphicsAnchor FGraphicsAnchor = gaTopLeft;
  TDitherMode FDithering = dmNearest;
  bool FIsPictogram = false;
  QList<int> FPictogramChild;
  int FPictogramParent = -1;
  bool FIncorrectValue = false;
  QString FLastLoadError;
  // The working bitmap as it stood before the label's resolution changed, and that
  // resolution: every change resamples from it, never from an earlier resampling, so a picture
  // taken to another printer and back has its own pixels again. It stands only while the
  // working bitmap is the one the last change made (ResampledKey, its cache key); a working
  // bitmap set anew becomes the next origin.
  struct TWorkBitmapOrigin {
    QImage Bitmap;
    TDPI DPI = dpi200;
    qint64 ResampledKey = 0;
  } FWorkOrigin;
  // The last black-and-white drawing bitmap, kept while the source and the dithering stay:
  // a print run draws the same picture on every label.
  struct TDrawingCache {
    qint64 SourceKey = 0;
    TDitherMode Dithering = dmNearest;
    QImage Drawing;
  } FDrawingCache;
};
