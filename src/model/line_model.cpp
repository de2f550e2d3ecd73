#include "model/line_model.h"

#include "model/text_model.h"

#include <QPainter>

TLineModel::TLineModel(IModelLabel* thLabel) : TRectangleModel(thLabel) {
  SetObjType(otLine);
  SetPaintHorizontally(false);
}

void TLineModel::PaintShape(QImage& image, double) {
  QPainter painter(&image);
  painter.fillRect(image.rect(), ColorFromTColor(GetColor()));
}
