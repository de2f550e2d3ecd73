#pragma once
// The line: a filled rectangle whose thickness is its own width or height. It stores the
// rectangle's stroke but does not draw with it. Being a rectangle model too, code that
// tells kinds apart tests for the line first.

#include "model/rectangle_model.h"

class TLineModel : public TRectangleModel, public IObModelLine {
 public:
  explicit TLineModel(IModelLabel* thLabel);

 protected:
  void PaintShape(QImage& image, double adpi) override;
};
