/*
 * Keeps a frame's stroke thickness beside the common object data, stores it, and prints or draws
 * the frame. The record methods run the base class's part first and the stroke after it, so saving
 * and loading stay in step. Printing goes through the mediator, while both bitmap getters go
 * through Render, which creates the field's image, has PaintShape draw on it and may reduce it to
 * one bit.
 */
#include "model/rectangle_model.h"

#include "model/label_context.h"
#include "model/load_context.h"
#include "model/printer_mediator_intf.h"
#include "model/record_stream.h"
#include "model/text_model.h"
#include "model/xml_fields.h"

#include <QPainter>
#include <algorithm>

TRectangleModel::TRectangleModel(IModelLabel* thLabel) : TThObjectModel(thLabel) {
  SetObjType(otRectangle);
  FLineSizeMM = 6;
  SetPaintHorizontally(false);
  SetModified(true);
}

void TRectangleModel::Duplicate(IThObjectModel& source) {
  TThObjectModel::Duplicate(source);
  // A source of another kind has no stroke to give: the common properties are still copied and
  // this object's thickness stays.
  if (auto* rectangle = ModelAs<IObModelRectangle>(&source)) FLineSizeMM = rectangle->GetLineSizeMM();
}

// ---- records ----

void TRectangleModel::SaveXML(pugi::xml_node node) {
  TThObjectModel::SaveXML(node);
  AddXmlInt(node, "OrgLineSize", FLineSizeMM);
}

bool TRectangleModel::LoadXML(pugi::xml_node node, TLoadContext& load) {
  const bool result = TThObjectModel::LoadXML(node, load);
  TXmlFields(node).ReadInt("OrgLineSize", FLineSizeMM, 1);
  return result;
}

void TRectangleModel::Save(TRecordWriter& writer) {
  TThObjectModel::Save(writer);
  writer.WriteInt32(FLineSizeMM);
}

bool TRectangleModel::Load(TRecordReader& reader, TLoadContext& load) {
  // The stroke follows the common record in the stream, so a refused common part returns before
  // any of the stroke's bytes are taken.
  if (!TThObjectModel::Load(reader, load)) return false;
  FLineSizeMM = reader.ReadInt32("LineSizeMM");
  return true;
}

// ---- printing and drawing ----

void TRectangleModel::Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                            int column) {
  IPrinterMediator* mediator = GetPrinterMediator();
  // Without a mediator the object is marked as not printed. The final 0 is the font height, which
  // a frame does not have.
  SetPrinted(mediator && mediator->Print(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, column, 0));
}

void TRectangleModel::Print(QImage& bitmap, int moveX, int moveY) {
  if (IPrinterMediator* mediator = GetPrinterMediator())
    SetPrinted(mediator->Print(*this, bitmap, moveX, moveY));
  else
    TThObjectModel::Print(bitmap, moveX, moveY);
}

QImage TRectangleModel::Render(double adpi, bool allowOneBit) {
  QImage image = CreateImageBitmap32(adpi);
  PaintShape(image, adpi);
  const IModelLabel* label = GetThLabel();
  // A model without a label counts as having colour, so its image stays 32-bit.
  const bool colour = !label || label->ColorSupport();
  // Thresholding makes each pixel wholly black or white, so a coloured frame does not break up
  // into a dither pattern.
  if (allowOneBit && !colour) return image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  return image;
}

QImage TRectangleModel::GetBitmap(double adpi) { return Render(adpi, true); }

// Stays 32-bit even when the label has no colour support; the fixedDPI argument has no effect
// here.
QImage TRectangleModel::GetBitmap32(double adpi, bool) { return Render(adpi, false); }

// Virtual, so a derived shape can replace the drawing alone while Render still creates and
// converts the image.
void TRectangleModel::PaintShape(QImage& image, double adpi) {
  // A frame stroke dots thick along the inside of the field's edge: the outlines
  // (i, i, W - i, H - i) for i below the stroke, each one pixel wide.
  const int stroke = std::max(MMtoDots(FLineSizeMM, adpi), 1);
  const int width = image.width();
  const int height = image.height();
  // Limited to half of each side, rounded up, where opposite strips meet. A field 41 by 100 dots
  // with a stroke of 30 gets min(30, 21, 50) = 21 and is filled solid, with no strip reaching
  // outside the image.
  const int band = std::min({stroke, (width + 1) / 2, (height + 1) / 2});
  const QColor color = ColorFromTColor(GetColor());
  QPainter painter(&image);
  painter.fillRect(0, 0, width, band, color);
  painter.fillRect(0, height - band, width, band, color);
  painter.fillRect(0, 0, band, height, color);
  painter.fillRect(width - band, 0, band, height, color);
}
