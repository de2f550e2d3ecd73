#pragma once
// The design-time object of barcodes and RFID tags. It paints the symbol through the
// barcode model, shows the "Incorrect value" picture for an empty value or one that cannot
// be encoded, and fits a committed rectangle to whole modules of the symbol.

#include "designer/thermal_object.h"
#include "model/ob_model_barcode_intf.h"

class TBarCode : public TThermalObject {
  Q_OBJECT

 public:
  using TThermalObject::TThermalObject;

  IObModelBarCode* BarcodeModel() const;
  // The barcode's settings under the model's names.
#define VL_BARCODE_OBJECT_PROPERTY(T, Name)                   \
  T Get##Name() const { return BarcodeModel()->Get##Name(); } \
  void Set##Name(TParam<T> value) { BarcodeModel()->Set##Name(value); }
  VL_BARCODE_PROPERTIES(VL_BARCODE_OBJECT_PROPERTY)
#undef VL_BARCODE_OBJECT_PROPERTY
  // Fits the committed rectangle by the model's fitting (model/barcode_fit.h): the symbol's
  // length snaps to whole modules; a two-dimensional symbol's module size follows the side
  // that was changed. An unchanged size is fitted from the model's own bounds.
  void Refresh(const QRect& committed) override;
  using TThermalObject::Refresh;
  // The property dialog, then the size is fitted again even when it was cancelled.
  bool Setup(bool dimmed) override;
  void UpdateDatabaseValue() override;

 protected:
  void PaintObject(QPainter& painter) override;
};
