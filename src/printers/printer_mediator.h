#pragma once
// The one path from a label object model to the printer driver of its label: tests the
// model's kind and calls the driver operation for that kind. The driver is taken afresh
// from the label on every call, so a mediator follows a change of the label's printer.
//
// Kinds are tested in a fixed order, the more special first: a line is also a rectangle,
// so lines are tested before rectangles; in the bitmap forms counters come first and never
// reach a drawing operation. A kind an operation does not serve, or a label without a
// printer, gives the neutral result (false, an empty text, a default font, 0). Errors of
// the driver pass through.

#include "model/printer_mediator_intf.h"

class IPrinterLabel;
class TThermalPrinter;

class TPrinterMediator : public IPrinterMediator {
 public:
  // The label is not owned; it must outlive the mediator.
  explicit TPrinterMediator(IPrinterLabel* thLabel) : ThLabel(thLabel) {}

  // Rectangles, lines, TrueType texts, pictures and date/time texts (fontHeight is not
  // passed on).
  bool Print(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
             int moveY, int column, int fontHeight) override;
  // Barcodes and counters, with the value and step of the copy.
  bool Print(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
             int moveY, const QString& newValue, std::int64_t newStep, int column) override;
  // A 32-bit image takes the drivers' 32-bit forms, any other format their device forms.
  bool Print(IThObjectModel& model, QImage& bitmap, int moveX, int moveY) override;
  bool Print(IThObjectModel& model, QPainter& canvas, int moveX, int moveY) override;
  void PrintEAN128(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                   int moveY, const QString& newValue, int newStep, int column) override;
  // Always an empty text.
  QString SendBitmap(IThObjectModel& model, TPrintDirection direction, int column, bool toFlash) override;
  QString FormatFieldLocation(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                              int moveX, int moveY, int fontHeight) override;
  QString FormatPrintCommand(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                             int moveX, int moveY) override;
  std::optional<QFont> CreateFontHandle(IThObjectModel& model, double scale, int currentPPI) override;
  QString GetPrinterBitmapName(IThObjectModel& model, int column) override;
  // TrueType texts only: the driver's answer becomes the model's BitmapName.
  void DeleteBitmap(IThObjectModel& model, int column) override;
  int GetMaxBarModuleWidth(IThObjectModel& model) override;
  int GetMaxBarModuleHeight(IThObjectModel& model) override;

 private:
  TThermalPrinter* Printer() const;

  IPrinterLabel* ThLabel;
};
