/*
 * Fits a barcode in the symbol's own axes, along and across, then turns the result back to label
 * width and height. FitBarcodeToBounds feeds it a model's bounds and writes the fitted size back,
 * keeping left and top.
 */
#include "model/barcode_fit.h"

#include "barcodes/linear/barcode_kinds.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "model/th_object_model_intf.h"

bool IsTwoDimensionalKind(int kind) {
  return kind == bcPDF417 || kind == bcDatamatrix || kind == bcQRCode || kind == bcDatabar;
}

QSize FitBarcodeSize(IObModelBarCode& barcode, double width, double height, bool lengthChanged) {
  const TFontOrientation orientation = barcode.GetOrientation();
  const bool quarterTurned = orientation == fo90 || orientation == fo270;
  // Along the symbol and across it, whatever the turn.
  const double along = quarterTurned ? height : width;
  const double across = quarterTurned ? width : height;
  int fittedAlong = barcode.FixWidth(along);
  int fittedAcross = 0;
  if (!IsTwoDimensionalKind(barcode.GetKind())) {
    fittedAcross = static_cast<int>(Delphi::Round(across));
  } else if (lengthChanged) {
    // Must follow FixWidth above: the height passed in is dropped and the new module decides it.
    fittedAcross = barcode.FixHeight(0);
  } else {
    // The height decides the module; the length then follows it.
    fittedAcross = barcode.FixHeight(across);
    fittedAlong = barcode.FixWidth(0);
  }
  // Fitted to 300 along and 100 across, a quarter-turned symbol returns QSize(100, 300).
  return quarterTurned ? QSize(fittedAcross, fittedAlong) : QSize(fittedAlong, fittedAcross);
}

void FitBarcodeToBounds(IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return;
  const QSize fitted = FitBarcodeSize(*barcode, model.GetWidthMM(), model.GetHeightMM(), false);
  model.SetBoundsMM(model.GetLeftMM(), model.GetTopMM(), fitted.width(), fitted.height());
}
