/*
 * Hands the model factory a creator for otBarCode objects, which builds each TBarcodeModel on the
 * label given in args.
 */
#include "model/barcode_model_kind.h"

#include "model/barcode_model.h"
#include "model/obiekt_model_fabryka.h"

void RegisterBarcodeModelKind() {
  TObiektModelFabryka::RegisterModelKind(
      QString::fromLatin1(IObModelBarCode::IID),
      [](const TModelCreateArgs& args) -> std::unique_ptr<IThObjectModel> {
        return std::make_unique<TBarcodeModel>(args.ThLabel);
      },
      otBarCode);
}
