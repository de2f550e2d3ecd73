/*
 * Paints a barcode on the design surface and keeps its bounds at sizes the symbol can take.
 * Refresh turns a committed pixel rectangle into tenths of a millimetre and stores the fitted
 * size; Setup and UpdateDatabaseValue end in it too.
 */
#include "designer/barcode_object.h"

#include <QPainter>

#include "base/delphi_rtl.h"
#include "designer/mdi_child.h"
#include "designer/surface_scale.h"
#include "model/barcode_fit.h"
#include "model/ob_model_barcode_intf.h"

IObModelBarCode* TBarCode::BarcodeModel() const { return ModelAs<IObModelBarCode>(ObiektModel()); }

void TBarCode::PaintObject(QPainter& painter) {
  IObModelBarCode* barcode = BarcodeModel();
  if (!barcode) return PaintIncorrectValue(painter);
  // With a parser, the text is worked out again at each paint.
  if (barcode->GetParser()) barcode->SetFText(barcode->ParseTxt(barcode->GetValueDefinition()));
  if (barcode->GetText().isEmpty()) return PaintIncorrectValue(painter);
  painter.fillRect(rect(), Qt::white);
  barcode->PaintBarcode(painter, true, width(), height(), 0, 0);
}

void TBarCode::Refresh(const QRect& committed) {
  IObModelBarCode* barcode = BarcodeModel();
  if (RefreshLocked() || !barcode) return;
  IThObjectModel* model = ObiektModel();
  if (committed.size() == size()) {
    // Moved or only refreshed: the object's own size in tenths of a millimetre, exactly as a
    // print without a window fits it, not the pixels it covers at this zoom.
    const int left = committed.topLeft() == pos() ? model->GetLeftMM() : PixelsToMMAt(Zoom(), committed.left());
    // An object that has not moved keeps its stored position, so repeated refreshes cannot shift
    // it by rounding.
    const int top = committed.topLeft() == pos() ? model->GetTopMM() : PixelsToMMAt(Zoom(), committed.top());
    FitBarcodeToBounds(*model);
    SetBoundsMM(left, top, model->GetWidthMM(), model->GetHeightMM());
    update();
    return;
  }
  const double s = PixelSizeInTenthMMAt(Zoom());
  const auto round = [](double value) { return static_cast<int>(Delphi::Round(value)); };
  // At 90 and 270 degrees the symbol's length runs vertically, so a changed height counts as a
  // changed length.
  const TFontOrientation orientation = barcode->GetOrientation();
  const bool lengthChanged =
      orientation == fo90 || orientation == fo270 ? committed.height() != height() : committed.width() != width();
  const QSize fitted = FitBarcodeSize(*barcode, committed.width() * s, committed.height() * s, lengthChanged);
  SetBoundsMM(round(s * committed.left()), round(s * committed.top()), fitted.width(), fitted.height());
  update();
}

bool TBarCode::Setup(bool dimmed) {
  const bool confirmed = TThermalObject::Setup(dimmed);
  IThObjectModel* model = ObiektModel();
  SetBoundsMM(model->GetLeftMM(), model->GetTopMM(), model->GetWidthMM(), model->GetHeightMM());
  Refresh();
  return confirmed;
}

void TBarCode::UpdateDatabaseValue() {
  TThermalObject::UpdateDatabaseValue();
  Refresh();
  // Refresh returns without repainting while it is locked, so the repaint is requested here as
  // well.
  update();
}
