/*
 * Chooses the class of the design-time object by asking the model for one kind after another; the
 * first test that succeeds decides, so the sequence of the lines is part of the logic.
 */
#include "designer/object_factory.h"

#include "designer/barcode_object.h"
#include "designer/bitmap_picture_object.h"
#include "designer/thermal_object_kinds.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"

TThermalObject* TObiektFabryka::ObFactory(IThObjectModel* model, TMDIChild* window, QWidget* parent) {
  // A null model gives null, the same answer as an unknown kind, so callers have one case to
  // check.
  if (!model) return nullptr;
  if (ModelAs<IObModelTextTT>(model)) return new TTextTT(model, window, parent);
  if (ModelAs<IObModelBarCode>(model)) return new TBarCode(model, window, parent);
  if (ModelAs<IObModelNumerator>(model)) return new TNumerator(model, window, parent);
  if (ModelAs<IObModelDateTimeTxt>(model)) return new TDateTimeTxt(model, window, parent);
  if (ModelAs<IObModelBitmapPicture>(model)) return new TBitmapPicture(model, window, parent);
  if (ModelAs<IObModelLine>(model)) return new TLine(model, window, parent);
  if (ModelAs<IObModelRectangle>(model)) return new TRectangle(model, window, parent);
  // Stays last: a counter or date model would pass this test too and become a plain text.
  if (ModelAs<IObModelText>(model)) return new TText(model, window, parent);
  return nullptr;
}
