#pragma once
// The design-time object of pictures and pictograms. It paints the picture model's
// rendering at the surface's resolution, keeps the pieces of a pictogram on their
// pictogram's bounds, and keeps a picture's proportions when asked to.

#include <QSize>
#include <optional>

#include "designer/thermal_object.h"

class IObModelBitmapPicture;

class TBitmapPicture : public TThermalObject {
  Q_OBJECT

 public:
  TBitmapPicture(IThObjectModel* model, TMDIChild* window, QWidget* parent);

  IObModelBitmapPicture* PictureModel() const;
  bool IsPictogramPart() const override;
  int PictogramParentID() const override;
  // A pictogram's parts take the same bounds first.
  void SetBoundsMM(int left, int top, int width, int height) override;
  void Refresh(const QRect& committed) override;
  using TThermalObject::Refresh;
  void UpdateDatabaseValue() override;
  // True when resizing keeps the picture's proportions (KeepAspectRatio and FitFieldToGraphics).
  bool KeepsAspectRatio() const;

 protected:
  void PaintObject(QPainter& painter) override;
};

// The height that keeps a picture's proportions at a width; none for a picture without
// pixels (a database field not read yet, a missing file), which has no proportions to keep.
std::optional<int> AspectRatioHeight(int width, const QSize& pictureSize);
