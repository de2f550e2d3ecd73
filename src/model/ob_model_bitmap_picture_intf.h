#pragma once
// Interface of the picture (and pictogram).

#include "model/th_object_model_intf.h"

#include <QList>
#include <QSize>

// Declared with their values by the picture model.
enum TGraphicsSizeFitMode : int;
enum TGraphicsAnchor : int;
enum TDitherMode : int;

class IObModelBitmapPicture : public virtual IThObjectModel {
 public:
  static constexpr const char* IID = "{CBF94FE5-8212-4815-A6FB-96616089A8B7}";
  IObModelBitmapPicture() { FKinds.BitmapPicture = this; }
  IObModelBitmapPicture(const IObModelBitmapPicture&) { FKinds.BitmapPicture = this; }
  IObModelBitmapPicture& operator=(const IObModelBitmapPicture&) { return *this; }

  virtual QString GetBitmapFilename() const = 0;
  virtual void SetBitmapFilename(const QString& value) = 0;
  virtual bool GetInternalStore() const = 0;
  virtual void SetInternalStore(bool value) = 0;
  virtual bool GetKeepScale() const = 0;
  virtual void SetKeepScale(bool value) = 0;
  virtual int GetScaleX() const = 0;
  virtual void SetScaleX(int value) = 0;
  virtual int GetScaleY() const = 0;
  virtual void SetScaleY(int value) = 0;
  virtual bool GetKeepSize() const = 0;
  virtual void SetKeepSize(bool value) = 0;
  virtual QSize GetSizeToKeep() const = 0;
  virtual void SetSizeToKeep(const QSize& value) = 0;
  virtual TGraphicsSizeFitMode GetGraphicsSizeFitMode() const = 0;
  virtual void SetGraphicsSizeFitMode(TGraphicsSizeFitMode value) = 0;
  virtual bool GetKeepAspectRatio() const = 0;
  virtual void SetKeepAspectRatio(bool value) = 0;
  virtual bool GetLinkXYSizes() const = 0;
  virtual void SetLinkXYSizes(bool value) = 0;
  virtual bool GetFitGraphicsToField() const = 0;
  virtual void SetFitGraphicsToField(bool value) = 0;
  virtual bool GetFitFieldToGraphics() const = 0;
  virtual void SetFitFieldToGraphics(bool value) = 0;
  virtual TGraphicsAnchor GetGraphicsAnchor() const = 0;
  virtual void SetGraphicsAnchor(TGraphicsAnchor value) = 0;
  virtual TDitherMode GetDithering() const = 0;
  virtual void SetDithering(TDitherMode value) = 0;
  virtual QImage::Format GetPixelFormat() const = 0;
  virtual void SetPixelFormat(QImage::Format value) = 0;
  virtual bool GetIsPictogram() const = 0;
  virtual void SetIsPictogram(bool value) = 0;
  virtual int GetPictogramParent() const = 0;
  virtual void SetPictogramParent(int value) = 0;
  virtual QList<int> GetPictogramChild() const = 0;
  // Its size in millimetres from the working bitmap's pixels at the printer's resolution.
  virtual void CalcNewSize() = 0;
  // Another printer resolution: the printed size stays (the working bitmap and the scales follow).
  virtual void ChangeDPI(TDPI oldDPI, TDPI newDPI) = 0;
  virtual void CalculateScales() = 0;
  virtual void ChangeGraphics(const QString& name) = 0;
  // The picture as loaded, before scaling and turning.
  virtual QImage GetOrgBitmap() const = 0;
  virtual void ChangePictogram(const QString& pictogramName) = 0;
};
