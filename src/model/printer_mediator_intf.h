#pragma once
// What an object model asks of its printer mediator, the one path from a model to the
// printer driver of its label. The printer subsystem implements it; each model owns the
// mediator its label makes for it (IModelLabel::CreatePrinterMediator).
//
// The mediator tells the kinds apart itself and answers the neutral value (false, an
// empty text, a default font) for a kind the operation does not serve.

#include "base/shared_types.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <optional>

class IThObjectModel;
class QImage;
class QPainter;

class IPrinterMediator {
 public:
  virtual ~IPrinterMediator() = default;

  // Printer-language output of rectangles, lines, TrueType texts, pictures, date/time texts.
  virtual bool Print(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                     int moveY, int column, int fontHeight) = 0;
  // Printer-language output of the value-carrying kinds (counters, barcodes).
  virtual bool Print(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                     int moveY, const QString& newValue, std::int64_t newStep, int column) = 0;
  // The model drawn into a bitmap of the label.
  virtual bool Print(IThObjectModel& model, QImage& bitmap, int moveX, int moveY) = 0;
  // The model drawn on a canvas (pictures only).
  virtual bool Print(IThObjectModel& model, QPainter& canvas, int moveX, int moveY) = 0;
  virtual void PrintEAN128(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                           int moveX, int moveY, const QString& newValue, int newStep, int column) = 0;
  virtual QString SendBitmap(IThObjectModel& model, TPrintDirection direction, int column, bool toFlash) = 0;
  virtual QString FormatFieldLocation(IThObjectModel& model, int labelWidthMM, int labelHeightMM,
                                      TPrintDirection direction, int moveX, int moveY, int fontHeight) = 0;
  virtual QString FormatPrintCommand(IThObjectModel& model, int labelWidthMM, int labelHeightMM,
                                     TPrintDirection direction, int moveX, int moveY) = 0;
  // A screen font imitating the model's printer font at a scale; none when the label has no
  // printer driver, so the model measures and draws with its own stand-in font instead of an
  // unscaled default one.
  virtual std::optional<QFont> CreateFontHandle(IThObjectModel& model, double scale, int currentPPI) = 0;
  virtual QString GetPrinterBitmapName(IThObjectModel& model, int column) = 0;
  virtual void DeleteBitmap(IThObjectModel& model, int column) = 0;
  virtual int GetMaxBarModuleWidth(IThObjectModel& model) = 0;
  virtual int GetMaxBarModuleHeight(IThObjectModel& model) = 0;
};
