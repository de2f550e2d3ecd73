#include "designer/barcode_object.h"

#include <QPainter>

#include "barcodes/linear/barcode_kinds.h"
#include "base/delphi_rtl.h"
#include "designer/mdi_child.h"
#include "designer/surface_scale.h"
#include "model/ob_model_barcode_intf.h"

bool IsTwoDimensionalKind(int kind) {
  return kind == bcPDF417 || kind == bcDatamatrix || kind == bcQRCode || kind == bcDatabar;
}

IObModelBarCode* TBarCode::BarcodeModel() const { return dynamic_cast<IObModelBarCode*>(ObiektModel()); }

void TBarCode::PaintObject(QPainter& painter) {
  IObModelBarCode* barcode = BarcodeModel();
  if (!barcode) return PaintIncorrectValue(painter);
  if (barcode->GetParser()) barcode->SetFText(barcode->ParseTxt(barcode->GetValueDefinition()));
  if (barcode->GetText().isEmpty()) return PaintIncorrectValue(painter);
  painter.fillRect(rect(), Qt::white);
  barcode->PaintBarcode(painter, true, width(), height(), 0, 0);
}

void TBarCode::Refresh(const QRect& committed) {
  IObModelBarCode* barcode = BarcodeModel();
  if (RefreshLocked() || !barcode) return;
  const double s = PixelSizeInTenthMMAt(Zoom());
  const auto round = [](double value) { return static_cast<int>(Delphi::Round(value)); };
  const bool twoD = IsTwoDimensionalKind(barcode->GetKind());
  int width = 0;
  int height = 0;
  const TFontOrientation orientation = barcode->GetOrientation();
  if (orientation == fo90 || orientation == fo270) {
    height = barcode->FixWidth(committed.height() * s);
    if (twoD && committed.height() == this->height()) {
      width = barcode->FixHeight(committed.width() * s);
      height = barcode->FixWidth(0);
    } else if (twoD) {
      width = barcode->FixHeight(0);
    } else {
      width = round(committed.width() * s);
    }
  } else {
    width = barcode->FixWidth(committed.width() * s);
    if (twoD && committed.width() == this->width()) {
      height = barcode->FixHeight(committed.height() * s);
      width = barcode->FixWidth(0);
    } else if (twoD) {
      height = barcode->FixHeight(0);
    } else {
      height = round(committed.height() * s);
    }
  }
  SetBoundsMM(round(s * committed.left()), round(s * committed.top()), width, height);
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
  update();
}
