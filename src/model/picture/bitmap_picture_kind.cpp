#include "model/picture/bitmap_picture_kind.h"

#include "model/obiekt_model_fabryka.h"
#include "model/picture/bitmap_picture_model.h"

void RegisterBitmapPictureModelKind() {
  TObiektModelFabryka::RegisterModelKind(
      QString::fromLatin1(IObModelBitmapPicture::IID),
      [](const TModelCreateArgs& args) -> std::unique_ptr<IThObjectModel> {
        return std::make_unique<TBitmapPictureModel>(args.ThLabel, args.FileName, args.IsPictogram);
      },
      otBitmapPicture);
}
