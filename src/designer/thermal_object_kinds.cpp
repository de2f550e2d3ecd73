#include "designer/thermal_object_kinds.h"

#include <QPainter>

#include "app/bitmap_rotation.h"
#include "base/delphi_rtl.h"
#include "base/text_numbers.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/surface_scale.h"
#include "app/date_codes.h"
#include "document/thermal_label.h"
#include "model/date_time_txt_model.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"

namespace {

QImage WhiteBitmap(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

// The model's scale is the target's resolution over 203: the surface at this zoom.
double TText::TextScale(double zoom) { return SurfaceDPIAtZoom1 * zoom / 203.0; }

IObModelText* TText::TextModel() const { return ModelAs<IObModelText>(ObiektModel()); }

void TText::PaintObject(QPainter& painter) {
  IObModelText* text = TextModel();
  if (!text) return PaintIncorrectValue(painter);
  const QString filling = ObiektModel()->GetFillingZero();
  const QChar filler = filling.isEmpty() ? QChar(' ') : filling.at(0);
  const QString shown = ReplaceLeadingZeros(SurfaceText(), filler);
  QImage bitmap = WhiteBitmap(size());
  text->PaintText(bitmap, TextScale(Zoom()), shown);
  painter.drawImage(0, 0, bitmap);
}

QString TText::SurfaceText() {
  if (ObiektModel()->GetParser()) ObiektModel()->SetFText(ObiektModel()->ParseTxt(ObiektModel()->GetValueDefinition()));
  return ObiektModel()->GetFText();
}

QString TDateTimeTxt::SurfaceText() {
  // A date object's text is already the formatted date; a clock field holds a pattern the
  // printer fills when it prints, so the surface shows what it would print now.
  IThObjectModel* model = ObiektModel();
  if (model->GetIsDate()) return TText::SurfaceText();
  return TDateTimeTxtModel::FillClockTokens(TDateTimeTxtModel::ConvertClockTokens(model->GetFText(), false),
                                            CurrentDateTime());
}

int TTextTT::PaintAngle(int rotateAngle, int orientation) {
  if (rotateAngle != 0) return static_cast<int>(Delphi::Round(rotateAngle / 100.0));
  return orientation >= fo0 && orientation <= fo270 ? (orientation - 1) * 90 : 0;
}

void TTextTT::PaintObject(QPainter& painter) {
  IThObjectModel* model = ObiektModel();
  const TMainForm* mainForm = ThermalChild() ? ThermalChild()->MainForm() : nullptr;
  const TThermalLabel* label = ThermalChild() ? &ThermalChild()->ThermalLabel() : nullptr;
  QImage bitmap;
  if (mainForm && mainForm->TrueAutoLineBreaksImage && label && label->ThPrinter())
    bitmap = model->GetBitmap32(label->ThPrinter()->DPI(), true);
  else
    bitmap = model->GetBitmap32(Zoom() * SurfaceDPIAtZoom1, false);
  if (bitmap.isNull()) return PaintIncorrectValue(painter);
  const int angle = PaintAngle(model->GetRotateAngle(), model->GetOrientation());
  if (angle % 360 != 0) bitmap = RotateBitmap32(bitmap, !label || label->ColorSupport(), angle);
  painter.drawImage(rect(), bitmap);
}

void TRectangle::PaintObject(QPainter& painter) {
  const QImage bitmap = ObiektModel()->GetBitmap(Zoom() * SurfaceDPIAtZoom1);
  if (bitmap.isNull()) return PaintIncorrectValue(painter);
  painter.drawImage(0, 0, bitmap);
}
