/*
 * Ties the identifiers of five model interfaces to creators that build the matching model for a
 * given label. Four of the registrations also pass an object type. One template supplies all the
 * creators, so a further kind needs a registration and a class that can be built from a label
 * alone.
 */
#include "model/basic_model_kinds.h"

#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/obiekt_model_fabryka.h"
#include "model/rectangle_model.h"
#include "model/text_model.h"

namespace {
template <typename T>
TModelCreator CreatorOf() {
  // T must derive from IThObjectModel; the caller owns the new object.
  return
      [](const TModelCreateArgs& args) -> std::unique_ptr<IThObjectModel> { return std::make_unique<T>(args.ThLabel); };
}
}  // namespace

void RegisterBasicModelKinds() {
  // A plain text has no object type of its own: files store it as a counter.
  TObiektModelFabryka::RegisterModelKind(QString::fromLatin1(IObModelText::IID), CreatorOf<TTextModel>());
  TObiektModelFabryka::RegisterModelKind(QString::fromLatin1(IObModelNumerator::IID), CreatorOf<TNumeratorModel>(),
                                         otNumerator);
  TObiektModelFabryka::RegisterModelKind(QString::fromLatin1(IObModelDateTimeTxt::IID), CreatorOf<TDateTimeTxtModel>(),
                                         otDateTime);
  TObiektModelFabryka::RegisterModelKind(QString::fromLatin1(IObModelRectangle::IID), CreatorOf<TRectangleModel>(),
                                         otRectangle);
  TObiektModelFabryka::RegisterModelKind(QString::fromLatin1(IObModelLine::IID), CreatorOf<TLineModel>(), otLine);
}
