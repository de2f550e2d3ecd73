#pragma once
// The model factory: makes an empty object model by its stored object type, by the
// identifier of its kind's interface, or of the same kind as another model.
//
// The kinds live in modules of their own, so the factory knows none of their classes:
// each kind registers a creator once at start-up (RegisterModelKinds and the modules'
// own registration functions), keyed by its interface identifier and, for the kinds
// that have one, by its object type. Registration is an explicit call, not a static
// initialiser, so the order is the start-up's.

#include "base/shared_types.h"
#include "model/th_object_model_intf.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class IModelLabel;

struct TModelCreateArgs {
  IModelLabel* ThLabel = nullptr;
  QString FileName;          // pictures only
  bool IsPictogram = false;  // pictures only
};

using TModelCreator = std::function<std::unique_ptr<IThObjectModel>(const TModelCreateArgs&)>;

class TObiektModelFabryka {
 public:
  // Registers the creator of a kind under its interface identifier and, when given, its
  // object type. A second registration of the same key replaces the first.
  static void RegisterModelKind(const QString& interfaceId, TModelCreator creator,
                                std::optional<TObjectType> objectType = std::nullopt);
  // Forgets every registration (tests).
  static void ClearRegistrations();
  // Forgets one kind (tests of a build that lacks it).
  static void UnregisterModelKind(const QString& interfaceId);
  static bool IsRegistered(const QString& interfaceId);

  // By the stored object type. Type 8 and values outside the type give null (the label
  // skips such a record); the "advanced" types 7, 9 and 10 make the kind of 5, 3 and 2
  // with Link set when a source is not a none text. A kind that exists but has not been
  // registered raises EMyException: a label would otherwise lose its objects silently.
  static std::unique_ptr<IThObjectModel> ObModelFactory(TObjectType type, const TModelCreateArgs& args);
  static std::unique_ptr<IThObjectModel> ObModelFactory(int storedType, const TModelCreateArgs& args);

  // By interface identifier: null for an identifier of no model kind; EMyException for a
  // kind's identifier that has no creator registered.
  static std::unique_ptr<IThObjectModel> ObModelFactory(const QString& interfaceId, const TModelCreateArgs& args);

  // An empty model of the same kind as another (TrueType text, date/time text, counter,
  // text, picture, barcode, line, rectangle: the special kinds first); null when the
  // model answers none of them. The caller copies the data with Clone or Duplicate.
  static std::unique_ptr<IThObjectModel> ObModelFactory(IThObjectModel& model, const TModelCreateArgs& args);

  // The identifier of the most special kind the model answers; empty when none.
  static QString KindInterfaceId(IThObjectModel& model);
};
