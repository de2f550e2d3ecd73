/*
 * Hands the model factory a creator for TTextTTModel, filed under IObModelTextTT::IID and
 * otTextTT, that passes on the label.
 */
#include "model/truetype/text_tt_model_kind.h"

#include "model/obiekt_model_fabryka.h"
#include "model/truetype/text_tt_model.h"

void RegisterTextTTModelKind() {
  TObiektModelFabryka::RegisterModelKind(
      QString::fromLatin1(IObModelTextTT::IID),
      [](const TModelCreateArgs& args) -> std::unique_ptr<IThObjectModel> {
        return std::make_unique<TTextTTModel>(args.ThLabel);
      },
      otTextTT);
}
