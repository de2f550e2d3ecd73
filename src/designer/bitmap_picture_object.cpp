/*
 * Places, resizes and paints picture objects on the label surface. The picture settings come from
 * PictureModel, whose result is tested for null before use. Bounds set on a pictogram also go down
 * to its child objects, while a resize passes through Refresh, which may replace the height before
 * the base class gets the rectangle.
 */
#include "designer/bitmap_picture_object.h"

#include <QPainter>

#include "base/delphi_rtl.h"
#include "designer/mdi_child.h"
#include "designer/surface_scale.h"
#include "model/ob_model_bitmap_picture_intf.h"

std::optional<int> AspectRatioHeight(int width, const QSize& pictureSize) {
  if (pictureSize.width() <= 0 || pictureSize.height() <= 0) return std::nullopt;
  // The double keeps the product from overflowing and the quotient from being cut: width 100 for a
  // 400 x 300 picture gives 75.
  return static_cast<int>(Delphi::Round(static_cast<double>(width) * pictureSize.height() / pictureSize.width()));
}

TBitmapPicture::TBitmapPicture(IThObjectModel* model, TMDIChild* window, QWidget* parent)
    : TThermalObject(model, window, parent) {}

IObModelBitmapPicture* TBitmapPicture::PictureModel() const { return ModelAs<IObModelBitmapPicture>(ObiektModel()); }

bool TBitmapPicture::IsPictogramPart() const {
  const IObModelBitmapPicture* picture = PictureModel();
  // A parent ID of 0 counts as a real parent; only a negative one means none.
  return picture && picture->GetIsPictogram() && picture->GetPictogramParent() >= 0;
}

int TBitmapPicture::PictogramParentID() const { return IsPictogramPart() ? PictureModel()->GetPictogramParent() : -1; }

bool TBitmapPicture::KeepsAspectRatio() const {
  const IObModelBitmapPicture* picture = PictureModel();
  return picture && picture->GetKeepAspectRatio() && picture->GetFitFieldToGraphics();
}

void TBitmapPicture::SetBoundsMM(int left, int top, int width, int height) {
  IObModelBitmapPicture* picture = PictureModel();
  if (picture && picture->GetIsPictogram() && ThermalChild()) {
    for (const int partID : picture->GetPictogramChild())
      for (TThermalObject* object : ThermalChild()->Objects()) {
        auto* part = qobject_cast<TBitmapPicture*>(object);
        // Both sides must agree on the link, and skipping this object stops a pictogram that lists
        // itself from recursing forever.
        if (part && part != this && part->ObiektModel()->GetID() == partID && part->PictureModel() &&
            part->PictureModel()->GetPictogramParent() == picture->GetID())
          part->SetBoundsMM(left, top, width, height);
      }
  }
  TThermalObject::SetBoundsMM(left, top, width, height);
}

void TBitmapPicture::Refresh(const QRect& committed) {
  QRect wanted = committed;
  // A plain move keeps its height. On a resize the width decides: 100 x 80 for a 400 x 200 picture
  // becomes 100 x 50.
  if (KeepsAspectRatio() && committed.size() != geometry().size()) {
    // The proportions of the picture the model shows; without pixels the rectangle is taken.
    if (const auto height = AspectRatioHeight(committed.width(), PictureModel()->GetFBitmap().size()))
      wanted.setHeight(*height);
  }
  TThermalObject::Refresh(wanted);
  if (IObModelBitmapPicture* picture = PictureModel()) picture->CalculateScales();
}

void TBitmapPicture::UpdateDatabaseValue() {
  TThermalObject::UpdateDatabaseValue();
  RefreshAfterSetBoundsMM();
}

void TBitmapPicture::PaintObject(QPainter& painter) {
  const QImage bitmap = ObiektModel()->GetBitmap32(Zoom() * SurfaceDPIAtZoom1, false);
  if (bitmap.isNull()) return PaintIncorrectValue(painter);
  painter.drawImage(0, 0, bitmap);
}
