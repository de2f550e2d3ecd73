#pragma once
// The text and shape kinds of the design-time object. Each paints through its model:
// printer-font texts (TText and its kinds TNumerator and TDateTimeTxt) with the model's
// PaintText at the surface's scale, TrueType texts from the model's 32-bit rendering turned
// and stretched over the object, rectangles and lines from the model's bitmap.

#include "designer/thermal_object.h"

class IObModelText;
class IObModelTextTT;

class TText : public TThermalObject {
  Q_OBJECT

 public:
  using TThermalObject::TThermalObject;
  // The scale the text model draws the surface at: its resolution at this zoom over 203, the
  // same measure the printers' pictures use (dpi / 203).
  static double TextScale(double zoom);

 protected:
  void PaintObject(QPainter& painter) override;
  IObModelText* TextModel() const;
  // The text the surface draws: the model's value as it would be printed.
  virtual QString SurfaceText();
};

class TNumerator : public TText {
  Q_OBJECT

 public:
  using TText::TText;
  // Kept by the design-time object, not by the model.
  bool Base36 = false;
};

class TDateTimeTxt : public TText {
  Q_OBJECT

 public:
  using TText::TText;

 protected:
  QString SurfaceText() override;
};

class TTextTT : public TThermalObject {
  Q_OBJECT

 public:
  using TThermalObject::TThermalObject;
  // The turn of the text in whole degrees: RotateAngle / 100 when set, else the orientation's
  // quarter turns.
  static int PaintAngle(int rotateAngle, int orientation);

 protected:
  void PaintObject(QPainter& painter) override;
};

class TRectangle : public TThermalObject {
  Q_OBJECT

 public:
  using TThermalObject::TThermalObject;

 protected:
  void PaintObject(QPainter& painter) override;
};

class TLine : public TRectangle {
  Q_OBJECT

 public:
  using TRectangle::TRectangle;
};
