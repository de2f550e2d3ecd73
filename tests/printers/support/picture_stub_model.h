#pragma once
// An object whose picture at any resolution is the one a test gives it, to see what the
// drivers do with exactly those dots.

#include <QImage>

#include "model/th_object_model.h"

class TPictureStubModel : public TThObjectModel {
 public:
  explicit TPictureStubModel(IModelLabel* label) : TThObjectModel(label) { SetOrientation(fo0); }
  QImage GetBitmap32(double, bool) override { return Picture; }
  QImage Picture;
};
