#pragma once
// The rectangle frame: an outline whose stroke is LineSizeMM (tenths of a millimetre).
// Printer drivers draw it with their own box command through the mediator; the bitmap
// serves the screen and the printers that take graphics.

#include "model/ob_model_rectangle_intf.h"
#include "model/th_object_model.h"

class TRectangleModel : public TThObjectModel, public IObModelRectangle {
 public:
  explicit TRectangleModel(IModelLabel* thLabel);

  void Duplicate(IThObjectModel& source) override;

  bool Load(TRecordReader& reader, TLoadContext& load) override;
  bool LoadXML(pugi::xml_node node, TLoadContext& load) override;
  void Save(TRecordWriter& writer) override;
  void SaveXML(pugi::xml_node node) override;

  // Printer language and label bitmaps through the mediator; without one, a label bitmap
  // takes the model's own rendering from the printer.
  void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column) override;
  void Print(QImage& bitmap, int moveX, int moveY) override;
  using TThObjectModel::Print;

  // The object's field at ADPI in the label's frame (not turned): one bit per pixel when
  // the label has no colour support.
  QImage GetBitmap(double adpi) override;
  QImage GetBitmap32(double adpi, bool fixedDPI) override;

  int GetLineSizeMM() const override { return FLineSizeMM; }
  void SetLineSizeMM(int value) override { FLineSizeMM = value; }

 protected:
  // Draws the shape on a 32-bit image of the field.
  virtual void PaintShape(QImage& image, double adpi);

 private:
  QImage Render(double adpi, bool allowOneBit);

  int FLineSizeMM = 6;
};
