/*
 * Routes each request on a label object to the thermal printer driver by asking which model
 * interface the object offers. Every call fetches the driver through Printer() and gives up with a
 * neutral result when there is none. The printing overloads divide the work by output: printer
 * commands for plain objects, printer commands for objects with a running value, an image, or a
 * painter. Apart from the bitmap name that DeleteBitmap stores and the value that counters parse,
 * the mediator itself changes nothing in the model.
 */
#include "printers/printer_mediator.h"

#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "printers/printer_label.h"
#include "printers/thermal_printer.h"

#include <QImage>

namespace {

template <typename T>
bool Is(IThObjectModel& model) {
  return ModelAs<T>(&model) != nullptr;
}

// Only these three formats count as 32-bit. Another format with four bytes per pixel, such as
// Format_RGBA8888, takes the device form.
bool Is32Bit(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return true;
    default:
      return false;
  }
}

// The type of the target picks the driver overload at compile time, so one chain of tests serves
// both image forms. A new target type needs a matching overload of all five driver operations.
template <typename Target>
bool PrintOnBitmap(TThermalPrinter& printer, IThObjectModel& model, Target target, int moveX, int moveY) {
  if (Is<IObModelTextTT>(model)) return printer.PrintTextTT(target, moveX, moveY, model);
  if (Is<IObModelBitmapPicture>(model)) return printer.PrintBitmapPicture(target, moveX, moveY, model);
  if (Is<IObModelLine>(model)) return printer.PrintLine(target, moveX, moveY, model);
  if (Is<IObModelRectangle>(model)) return printer.PrintRectangle(target, moveX, moveY, model);
  if (Is<IObModelBarCode>(model)) return printer.PrintBarCode(target, moveX, moveY, model);
  return false;
}

}  // namespace

// Null both for a mediator without a label and for a label without a printer, so callers need just
// one test.
TThermalPrinter* TPrinterMediator::Printer() const { return ThLabel ? ThLabel->ThermalPrinter() : nullptr; }

// Barcodes and counters have no branch here, because they need the value and step that only the
// next overload takes. The result is the driver's own, so false can mean an unserved kind as well
// as a refusal by the driver.
bool TPrinterMediator::Print(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                             int moveX, int moveY, int column, int) {
  TThermalPrinter* printer = Printer();
  if (!printer) return false;
  if (Is<IObModelTextTT>(model))
    return printer->PrintTextTT(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
  if (Is<IObModelBitmapPicture>(model))
    return printer->PrintBitmapPicture(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
  if (Is<IObModelLine>(model))
    return printer->PrintLine(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
  if (Is<IObModelRectangle>(model))
    return printer->PrintRectangle(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
  if (Is<IObModelDateTimeTxt>(model))
    return printer->PrintDateTimeTxt(labelWidthMM, labelHeightMM, direction, moveX, moveY, column, model);
  return false;
}

bool TPrinterMediator::Print(IThObjectModel& model, int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                             int moveX, int moveY, const QString& newValue, std::int64_t newStep, int column) {
  TThermalPrinter* printer = Printer();
  if (!printer) return false;
  if (Is<IObModelBarCode>(model))
    return printer->PrintBarCode(labelWidthMM, labelHeightMM, direction, moveX, moveY, newValue, newStep, column,
                                 model);
  if (Is<IObModelNumerator>(model))
    return printer->PrintNumerator(labelWidthMM, labelHeightMM, direction, moveX, moveY, newValue, newStep, column,
                                   model);
  return false;
}

bool TPrinterMediator::Print(IThObjectModel& model, QImage& bitmap, int moveX, int moveY) {
  if (Is<IObModelNumerator>(model)) {
    // Counters are not drawn, but their value is brought up to date here. This comes before the
    // printer test, so it also happens on a label without a printer. Without a parser there is
    // nothing to evaluate, hence the check.
    if (model.GetParser()) model.ParseValue();
    return false;
  }
  TThermalPrinter* printer = Printer();
  if (!printer) return false;
  if (Is32Bit(bitmap)) return PrintOnBitmap(*printer, model, TBitmap32Target{bitmap}, moveX, moveY);
  return PrintOnBitmap(*printer, model, TBitmapTarget{bitmap}, moveX, moveY);
}

bool TPrinterMediator::Print(IThObjectModel& model, QPainter& canvas, int moveX, int moveY) {
  TThermalPrinter* printer = Printer();
  // Pictures are the one kind that can be painted straight onto a canvas; for others the caller
  // gets false and nothing is drawn.
  if (!printer || !Is<IObModelBitmapPicture>(model)) return false;
  return printer->PrintBitmapPicture(canvas, moveX, moveY, model);
}

// Returns nothing, so a caller cannot tell a skipped object from a printed one. The step is an int
// here, while Print takes 64 bits.
void TPrinterMediator::PrintEAN128(IThObjectModel& model, int labelWidthMM, int labelHeightMM,
                                   TPrintDirection direction, int moveX, int moveY, const QString& newValue,
                                   int newStep, int column) {
  TThermalPrinter* printer = Printer();
  if (printer && Is<IObModelBarCode>(model))
    printer->PrintEAN128(labelWidthMM, labelHeightMM, direction, moveX, moveY, newValue, newStep, column, model);
}

// Date/time texts, lines and rectangles send nothing. A barcode is sent only when the model itself
// asks to go as a bitmap. The column moves to second place in the driver calls, after the
// direction.
QString TPrinterMediator::SendBitmap(IThObjectModel& model, TPrintDirection direction, int column, bool toFlash) {
  TThermalPrinter* printer = Printer();
  if (!printer) return QString();
  if (Is<IObModelTextTT>(model))
    printer->SendBitmapTextTT(direction, column, toFlash, model);
  else if (Is<IObModelBitmapPicture>(model))
    printer->SendBitmapPicture(direction, column, toFlash, model);
  else if (Is<IObModelBarCode>(model) && model.ShouldBeSentAsBitmap())
    printer->SendBitmapBarCode(direction, column, toFlash, model);
  return QString();
}

QString TPrinterMediator::FormatFieldLocation(IThObjectModel& model, int labelWidthMM, int labelHeightMM,
                                              TPrintDirection direction, int moveX, int moveY, int fontHeight) {
  TThermalPrinter* printer = Printer();
  if (!printer) return QString();
  // No kind test here: any model reaches the driver, which has to cope with all of them.
  return printer->FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, fontHeight, model);
}

QString TPrinterMediator::FormatPrintCommand(IThObjectModel& model, int labelWidthMM, int labelHeightMM,
                                             TPrintDirection direction, int moveX, int moveY) {
  TThermalPrinter* printer = Printer();
  if (!printer || !Is<IObModelTextTT>(model)) return QString();
  return printer->FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
}

std::optional<QFont> TPrinterMediator::CreateFontHandle(IThObjectModel& model, double scale, int currentPPI) {
  TThermalPrinter* printer = Printer();
  // Tests for IObModelText, not the TrueType interface used elsewhere. The empty optional lets the
  // caller tell "no font" from a font the driver made.
  if (!printer || !Is<IObModelText>(model)) return std::nullopt;
  return printer->CreateFontHandleText(scale, model, currentPPI);
}

QString TPrinterMediator::GetPrinterBitmapName(IThObjectModel& model, int column) {
  TThermalPrinter* printer = Printer();
  return printer ? printer->GetPrinterBitmapName(column, model) : QString();
}

void TPrinterMediator::DeleteBitmap(IThObjectModel& model, int column) {
  TThermalPrinter* printer = Printer();
  // The driver runs before SetBitmapName, so it still finds the old bitmap name in the model while
  // deleting.
  if (printer && Is<IObModelTextTT>(model)) model.SetBitmapName(printer->DeleteBitmap(column, model));
}

// A result of 0 can mean that there is no printer, so callers should not divide by it or take it
// as a real limit. The same holds for the height below.
int TPrinterMediator::GetMaxBarModuleWidth(IThObjectModel& model) {
  TThermalPrinter* printer = Printer();
  return printer ? printer->GetMaxBarModuleWidth(model) : 0;
}

int TPrinterMediator::GetMaxBarModuleHeight(IThObjectModel& model) {
  TThermalPrinter* printer = Printer();
  return printer ? printer->GetMaxBarModuleHeight(model) : 0;
}
