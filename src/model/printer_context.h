#pragma once
// What an object model asks of its label's printer driver. The printer base class
// implements it; the models never see a driver class.

class IThObjectModel;
class QImage;

class IModelPrinter {
 public:
  virtual ~IModelPrinter() = default;

  // Resolution in dots per inch (horizontal; the dot-size multiplier already applied).
  virtual double GetDPI() const = 0;
  // Tenths of a millimetre to dots at ADPI (the printer's own when ADPI is 0), halves to even.
  virtual int MMtoDots(int mm, double adpi) const = 0;
  // True when the printer cannot draw this object itself and takes it as a bitmap.
  virtual bool IsSentOnlyAsBitmap(IThObjectModel& model) = 0;
  // Draws the model's own rendering onto a label bitmap at an offset (tenths of a millimetre).
  virtual bool PrintObject(QImage& bitmap, int moveX, int moveY, IThObjectModel& model) = 0;
};
