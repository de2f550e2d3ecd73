// The label's object list: lookups by index, ID and name, identifiers, the questions the
// print run and the drivers ask of the list, and the repairs after a load.
#include "app/language.h"
#include "base/my_exception.h"
#include "app/string_list.h"
#include "barcodes/codec/iz_record.h"
#include "barcodes/linear/barcode_kinds.h"
#include "document/object_updates.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/th_object_model.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <set>
#include <unordered_map>
#include <vector>

namespace {
IObModelBarCode* AsGS1Barcode(IThObjectModel* model) {
  auto* barcode = ModelAs<IObModelBarCode>(model);
  return barcode && barcode->IsEAN128Code() ? barcode : nullptr;
}

// The objects the identifiers of the barcode's table take their values from (names as
// stored, compared without regard to case).
QStringList IZSourceObjects(IObModelBarCode& barcode) {
  QStringList names;
  const TIZRecord* table = barcode.GetEAN128();
  if (!table) return names;
  for (int i = 0; i < AICount; ++i)
    for (const TLinkedWith& link : table[i].LinkedWith)
      if (link.Kind == lkObject && !link.Value.isEmpty()) names << link.Value;
  return names;
}
}  // namespace

IThObjectModel* TThermalLabel::AddModel(std::unique_ptr<IThObjectModel> model) {
  if (!model) return nullptr;
  FThModels.push_back(std::move(model));
  return FThModels.back().get();
}

std::unique_ptr<IThObjectModel> TThermalLabel::TakeModel(IThObjectModel* model) {
  for (auto it = FThModels.begin(); it != FThModels.end(); ++it) {
    if (it->get() != model) continue;
    std::unique_ptr<IThObjectModel> taken = std::move(*it);
    FKeptComponents.ObjectRemoved(static_cast<int>(it - FThModels.begin()));
    FThModels.erase(it);
    return taken;
  }
  return nullptr;
}

void TThermalLabel::ClearModels() {
  while (!FThModels.empty()) FThModels.pop_back();
}

IThObjectModel* TThermalLabel::GetModelAt(int index) const { return ModelAt(index); }

IThObjectModel* TThermalLabel::ModelAt(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return FThModels[static_cast<size_t>(index)].get();
}

int TThermalLabel::IndexOfModel(const IThObjectModel* model) const {
  for (size_t i = 0; i < FThModels.size(); ++i)
    if (FThModels[i].get() == model) return static_cast<int>(i);
  return -1;
}

IThObjectModel* TThermalLabel::GetModelByID(int id) const {
  for (const auto& model : FThModels)
    if (model->GetID() == id) return model.get();
  return nullptr;
}

IThObjectModel* TThermalLabel::GetModel(const QString& name) const {
  // An unused source holds the word as written, found at once; the upper-case form is asked
  // too, as a name whose capitals spell the word differently (ß as SS) has always meant none.
  if (IsNoneText(name)) return nullptr;
  const QString upper = name.toUpper();
  if (IsNoneText(upper)) return nullptr;
  const int dot = upper.indexOf(u'.');
  for (const auto& model : FThModels) {
    const QString modelName = model->GetObjectName().toUpper();
    if (dot >= 0 && AsGS1Barcode(model.get())) {
      // "Code.IZ01" names a field of a GS1-128 barcode; "Code." names nothing of it.
      if (dot + 1 < upper.size() && upper.left(dot) == modelName) return model.get();
      continue;
    }
    if (modelName == upper) return model.get();
  }
  return nullptr;
}

void TThermalLabel::SetObjectID(IThObjectModel& model) {
  std::set<int> taken;
  for (const auto& other : FThModels)
    if (other.get() != &model || IndexOfModel(&model) >= 0) taken.insert(other->GetID());
  int id = 0;
  while (taken.count(id) || FKeptComponents.HasID(id)) ++id;
  model.SetID(id);
}

void TThermalLabel::RepairDuplicateIDs() {
  // In object order, an object whose identifier another object or an object kept unread also
  // holds moves to the smallest identifier from 0 that neither holds (what SetObjectID gives).
  // Counted per identifier rather than compared pair by pair: a label of thousands of objects
  // opens in time that grows with the count. A move never frees an identifier a later move
  // could take (a shared one stays held, a kept one stays barred), so the search for the
  // smallest free one goes on from where the last one stopped.
  std::unordered_map<int, int> holders;
  holders.reserve(FThModels.size());
  for (const auto& model : FThModels) ++holders[model->GetID()];
  const auto held = [&](int id) {
    const auto it = holders.find(id);
    return it != holders.end() && it->second > 0;
  };
  int next = 0;
  for (const auto& model : FThModels) {
    const int id = model->GetID();
    if (holders[id] < 2 && !FKeptComponents.HasID(id)) continue;
    while (held(next) || FKeptComponents.HasID(next)) ++next;
    --holders[id];
    ++holders[next];
    model->SetID(next);
  }
}

QStringList TThermalLabel::BreakPictogramCycles() {
  const auto partOf = [](IThObjectModel* model) -> IObModelBitmapPicture* {
    auto* picture = ModelAs<IObModelBitmapPicture>(model);
    return picture && picture->GetIsPictogram() && picture->GetPictogramParent() >= 0 ? picture : nullptr;
  };
  // The first model of each ID, as GetModelByID finds it.
  std::unordered_map<int, IThObjectModel*> byID;
  for (const auto& model : FThModels) byID.emplace(model->GetID(), model.get());
  QStringList warnings;
  for (const auto& start : FThModels) {
    // From this part up its pictograms until an object that is no part, or one seen before.
    std::vector<IThObjectModel*> path;
    IThObjectModel* at = start.get();
    while (IObModelBitmapPicture* part = partOf(at)) {
      const auto seen = std::find(path.begin(), path.end(), at);
      if (seen != path.end()) {
        std::vector<IThObjectModel*> circle(seen, path.end());
        std::sort(circle.begin(), circle.end(),
                  [this](IThObjectModel* a, IThObjectModel* b) { return IndexOfModel(a) < IndexOfModel(b); });
        ModelAs<IObModelBitmapPicture>(circle.front())->SetPictogramParent(-1);
        QStringList names;
        for (IThObjectModel* member : circle) names << member->GetObjectName();
        warnings << FillPlaceholders(GetLangText(QStringLiteral("strPictogramCircleBroken")),
                                     {names.join(QStringLiteral(", ")), circle.front()->GetObjectName()});
        break;
      }
      path.push_back(at);
      const auto parent = byID.find(part->GetPictogramParent());
      at = parent != byID.end() ? parent->second : nullptr;
    }
  }
  return warnings;
}

int TThermalLabel::RFIDOffset() const {
  int result = 0;
  for (const auto& model : FThModels) {
    auto* barcode = ModelAs<IObModelBarCode>(model.get());
    if (barcode && barcode->GetKind() == bcRFID) result = model->GetTopMM() + model->GetHeightMM() - FHeightMM + 300;
  }
  return result;
}

int TThermalLabel::GetNumberOfCodes() const {
  int count = 0;
  for (const auto& model : FThModels) count += ModelAs<IObModelBarCode>(model.get()) ? 1 : 0;
  return count;
}

bool TThermalLabel::HasCounterWithSaveValue() const {
  for (const auto& model : FThModels)
    if (model->GetIsCounter() && model->GetSaveValue()) return true;
  return false;
}

bool TThermalLabel::HasPictograms() const {
  for (const auto& model : FThModels) {
    auto* picture = ModelAs<IObModelBitmapPicture>(model.get());
    if (picture && picture->GetIsPictogram()) return true;
  }
  return false;
}

bool TThermalLabel::QVLabel() const {
  for (const auto& model : FThModels)
    if (model->IsQVCounter()) return true;
  return false;
}

bool TThermalLabel::GetModified() { return HasEdits() || CountersPrintedPastFile(); }

bool TThermalLabel::CountersPrintedPastFile() const {
  if (FCountersFile != FName) return false;
  for (auto printed = FCountersAsPrinted.cbegin(); printed != FCountersAsPrinted.cend(); ++printed) {
    const IThObjectModel* model = GetModel(printed.key());
    const auto inFile = FCountersAsInFile.constFind(printed.key());
    if (model && model->GetText() == printed.value() && inFile != FCountersAsInFile.cend() &&
        *inFile != printed.value())
      return true;
  }
  return false;
}

bool TThermalLabel::HasEdits() {
  if (!FModified)
    for (const auto& model : FThModels)
      if (model->GetModified()) {
        FModified = true;
        break;
      }
  return FModified;
}

void TThermalLabel::VerifySourcesAndClients() {
  const QString none = NoneText();
  for (const auto& model : FThModels) {
    TStringList& sources = model->Sources();
    if (sources.Count() == 0) {
      sources.Add(none);
      FModified = true;
    }
    if (model->Separators().Count() == 1) {
      model->Separators().Add(QString());
      FModified = true;
    }
    const bool isBarcode = ModelAs<IObModelBarCode>(model.get()) != nullptr;
    for (int j = 0; j < sources.Count(); ++j) {
      IThObjectModel* source = GetModel(sources[j]);
      if (!source) {
        // A link to an object kept unread stays, so that a save keeps it; its value is empty.
        if (!FKeptComponents.HasName(TThObjectModel::ExtractObjectName(sources[j]))) sources.Put(j, none);
      } else if (isBarcode) {
        // A barcode may not take its value back from an object that takes it from the barcode.
        TStringList& back = source->Sources();
        for (int k = 0; k < back.Count(); ++k)
          if (back[k] == model->GetObjectName()) back.Put(k, none);
      }
    }
  }
  // Each object's clients, in object order: a GS1-128 barcode whose identifier table takes a
  // value from the object counts once; any other object once per source naming it. Built by
  // walking every object's sources once (a label with many objects would otherwise compare
  // every pair of objects source by source).
  const int count = static_cast<int>(FThModels.size());
  QHash<QString, QList<int>> byName;
  for (int i = 0; i < count; ++i) {
    FThModels[size_t(i)]->Clients().Clear();
    byName[FThModels[size_t(i)]->GetObjectName()].append(i);
  }
  std::vector<bool> fromTable(size_t(count), false);  // objects the current barcode's table names
  std::vector<int> marked;
  for (int n = 0; n < count; ++n) {
    IThObjectModel& client = *FThModels[size_t(n)];
    const QString clientName = client.GetObjectName();
    for (int m : marked) fromTable[size_t(m)] = false;
    marked.clear();
    if (IObModelBarCode* barcode = AsGS1Barcode(&client)) {
      const QStringList tableSources = IZSourceObjects(*barcode);
      if (!tableSources.isEmpty())
        for (int m = 0; m < count; ++m) {
          if (m == n) continue;
          const QString name = FThModels[size_t(m)]->GetObjectName();
          for (const QString& source : tableSources)
            if (source.compare(name, Qt::CaseInsensitive) == 0) {
              fromTable[size_t(m)] = true;
              marked.push_back(m);
              FThModels[size_t(m)]->Clients().Add(clientName);
              break;
            }
        }
    }
    const TStringList& sources = client.Sources();
    for (int j = 0; j < sources.Count(); ++j) {
      if (IsNoneText(sources[j])) continue;
      const auto found = byName.constFind(TThObjectModel::ExtractObjectName(sources[j]));
      if (found == byName.constEnd()) continue;
      for (int m : *found)
        if (m != n && !fromTable[size_t(m)]) FThModels[size_t(m)]->Clients().Add(clientName);
    }
  }
}

void TThermalLabel::UpdateDates(bool askBeforePrintToo, QStringList* failures) {
  QSet<QString> reasons;
  for (const auto& model : FThModels)
    if (model->GetIsDate() && !model->GetDateDontUpdate() && (!model->GetAsk() || askBeforePrintToo))
      UpdateObjectOrNoteFailure(*model, failures, reasons, [&] { model->SetText(model->GetText()); });
}

void TThermalLabel::UpdateMultipliers(QStringList* failures) {
  QSet<QString> reasons;
  for (const auto& model : FThModels) {
    if (model->GetKindOfOperation() != 1 && model->GetKindOfOperation() != 3) continue;
    UpdateObjectOrNoteFailure(*model, failures, reasons, [&] {
      model->UpdateDatabaseMultiplier();
      model->UpdateValue(true);
    });
  }
}

void TThermalLabel::UpdateValues(bool noParse, QStringList* failures) {
  QSet<QString> reasons;
  for (const auto& model : FThModels) {
    UpdateObjectOrNoteFailure(*model, failures, reasons, [&] { model->UpdateValue(noParse); });
    if (failures && !model->GetFormulaError().isEmpty())
      *failures << FillPlaceholders(GetLangText("strFormulaFailed"),
                                    {model->GetObjectName(), model->GetFormulaError()});
  }
}
