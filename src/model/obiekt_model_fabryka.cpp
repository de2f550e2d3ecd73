#include "model/obiekt_model_fabryka.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "app/string_list.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"

#include <QHash>
#include <array>

namespace {
struct TRegistry {
  QHash<QString, TModelCreator> ByInterface;
  QHash<int, QString> InterfaceOfType;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

QString NormalizedId(const QString& id) { return id.trimmed().toUpper(); }

// The kinds in the order they are tested: special kinds before the kinds they extend.
struct TKindTest {
  const char* Id;
  bool (*Answers)(IThObjectModel&);
};

template <typename I>
bool AnswersInterface(IThObjectModel& model) {
  return dynamic_cast<I*>(&model) != nullptr;
}

const std::array<TKindTest, 8>& KindTests() {
  static const std::array<TKindTest, 8> tests{{
      {IObModelTextTT::IID, &AnswersInterface<IObModelTextTT>},
      {IObModelDateTimeTxt::IID, &AnswersInterface<IObModelDateTimeTxt>},
      {IObModelNumerator::IID, &AnswersInterface<IObModelNumerator>},
      {IObModelText::IID, &AnswersInterface<IObModelText>},
      {IObModelBitmapPicture::IID, &AnswersInterface<IObModelBitmapPicture>},
      {IObModelBarCode::IID, &AnswersInterface<IObModelBarCode>},
      {IObModelLine::IID, &AnswersInterface<IObModelLine>},
      {IObModelRectangle::IID, &AnswersInterface<IObModelRectangle>},
  }};
  return tests;
}

bool IsKindId(const QString& normalizedId) {
  for (const TKindTest& test : KindTests())
    if (NormalizedId(QString::fromLatin1(test.Id)) == normalizedId) return true;
  return false;
}

[[noreturn]] void RefuseUnregistered(const QString& what) {
  throw EMyException(GetLangText("strNoModelForObjectType") + u' ' + what);
}

bool HasRealSource(IThObjectModel& model) {
  const TStringList& sources = model.Sources();
  for (int i = 0; i < sources.Count(); ++i)
    if (!IsNoneText(sources[i])) return true;
  return false;
}
}  // namespace

void TObiektModelFabryka::RegisterModelKind(const QString& interfaceId, TModelCreator creator,
                                            std::optional<TObjectType> objectType) {
  const QString id = NormalizedId(interfaceId);
  Registry().ByInterface.insert(id, std::move(creator));
  if (objectType) Registry().InterfaceOfType.insert(static_cast<int>(*objectType), id);
}

void TObiektModelFabryka::ClearRegistrations() {
  Registry().ByInterface.clear();
  Registry().InterfaceOfType.clear();
}

void TObiektModelFabryka::UnregisterModelKind(const QString& interfaceId) {
  const QString id = NormalizedId(interfaceId);
  Registry().ByInterface.remove(id);
  for (auto it = Registry().InterfaceOfType.begin(); it != Registry().InterfaceOfType.end();)
    it = *it == id ? Registry().InterfaceOfType.erase(it) : std::next(it);
}

bool TObiektModelFabryka::IsRegistered(const QString& interfaceId) {
  return Registry().ByInterface.contains(NormalizedId(interfaceId));
}

std::unique_ptr<IThObjectModel> TObiektModelFabryka::ObModelFactory(TObjectType type, const TModelCreateArgs& args) {
  return ObModelFactory(static_cast<int>(type), args);
}

std::unique_ptr<IThObjectModel> TObiektModelFabryka::ObModelFactory(int storedType, const TModelCreateArgs& args) {
  int baseType = storedType;
  bool advanced = true;
  switch (storedType) {
    case otAdvancedBarCode:
      baseType = otBarCode;
      break;
    case otAdvancedNumerator:
      baseType = otNumerator;
      break;
    case otAdvancedTextTT:
      baseType = otTextTT;
      break;
    case otRectangle:
    case otLine:
    case otTextTT:
    case otNumerator:
    case otBitmapPicture:
    case otBarCode:
    case otDateTime:
      advanced = false;
      break;
    default:  // otAdvancedNumeratorKRV and values outside the type have no model
      return nullptr;
  }
  const auto id = Registry().InterfaceOfType.constFind(baseType);
  if (id == Registry().InterfaceOfType.constEnd()) RefuseUnregistered(QString::number(storedType));
  std::unique_ptr<IThObjectModel> model = Registry().ByInterface.value(*id)(args);
  if (model && advanced) model->SetLink(HasRealSource(*model));
  return model;
}

std::unique_ptr<IThObjectModel> TObiektModelFabryka::ObModelFactory(const QString& interfaceId,
                                                                    const TModelCreateArgs& args) {
  const QString id = NormalizedId(interfaceId);
  const auto creator = Registry().ByInterface.constFind(id);
  if (creator != Registry().ByInterface.constEnd()) return (*creator)(args);
  if (IsKindId(id)) RefuseUnregistered(interfaceId);
  return nullptr;
}

QString TObiektModelFabryka::KindInterfaceId(IThObjectModel& model) {
  for (const TKindTest& test : KindTests())
    if (test.Answers(model)) return QString::fromLatin1(test.Id);
  return QString();
}

std::unique_ptr<IThObjectModel> TObiektModelFabryka::ObModelFactory(IThObjectModel& model,
                                                                    const TModelCreateArgs& args) {
  const QString id = KindInterfaceId(model);
  return id.isEmpty() ? nullptr : ObModelFactory(id, args);
}
