#include "designer/undo_list.h"

#include <algorithm>

#include "app/my_ini_file.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "model/obiekt_model_fabryka.h"
#include "model/th_object_model_intf.h"

TRemovedObject::TRemovedObject() = default;
TRemovedObject::TRemovedObject(TRemovedObject&&) noexcept = default;
TRemovedObject& TRemovedObject::operator=(TRemovedObject&&) noexcept = default;
TRemovedObject::~TRemovedObject() {
  // The widget goes before the model it draws.
  Object.reset();
  Model.reset();
}

TUndoList::TUndoList(TMDIChild& window, int capacity) : FThLabel(window), FNumberOfUndoActions(capacity) {}

TUndoList::~TUndoList() { Clear(); }

int TUndoList::ConfiguredCapacity(TMDIChild& window) {
  TMyIniFile* ini = window.IniFile();
  return ini ? ini->ReadInteger("Settings", "NumberOfUndoActions", 30) : 30;
}

void TUndoList::Clear() {
  // Newest first: an older step may point at objects a newer delete step owns.
  while (!FRecords.empty()) FRecords.pop_back();
}

void TUndoList::Append(std::unique_ptr<TUndoRecord> record) {
  // A capacity below 1 keeps nothing; the oldest step makes room for the newest.
  if (FNumberOfUndoActions < 1) return;
  while (static_cast<int>(FRecords.size()) >= FNumberOfUndoActions) FRecords.erase(FRecords.begin());
  FRecords.push_back(std::move(record));
}

void TUndoList::AddMove(const QList<TThermalObject*>& objects) {
  auto record = std::make_unique<TUndoRecord>();
  record->Action = uaMove;
  for (TThermalObject* object : objects)
    record->Moves.push_back({object, object->GetLeftMM(), object->GetTopMM(), 0, 0});
  Append(std::move(record));
}

void TUndoList::AddMoveAll(int dx, int dy) {
  auto record = std::make_unique<TUndoRecord>();
  record->Action = uaMoveAll;
  record->Moves.push_back({nullptr, dx, dy, 0, 0});
  Append(std::move(record));
}

void TUndoList::AddResize(TThermalObject* object) {
  auto record = std::make_unique<TUndoRecord>();
  record->Action = uaResize;
  record->Moves.push_back(
      {object, object->GetLeftMM(), object->GetTopMM(), object->GetWidthMM(), object->GetHeightMM()});
  Append(std::move(record));
}

void TUndoList::AddInsert(TThermalObject* object) {
  auto record = std::make_unique<TUndoRecord>();
  record->Action = uaInsert;
  record->Objects.push_back(object);
  Append(std::move(record));
}

void TUndoList::AddPaste(const QList<TThermalObject*>& objects) {
  auto record = std::make_unique<TUndoRecord>();
  record->Action = uaPaste;
  record->Objects.assign(objects.begin(), objects.end());
  Append(std::move(record));
}

std::unique_ptr<IThObjectModel> TUndoList::PropertiesOf(const TThermalObject& object) {
  IThObjectModel* model = object.ObiektModel();
  if (!model) return nullptr;
  // A model of the same label, the data copied exactly, so no source learns of the copy.
  TModelCreateArgs args;
  args.ThLabel = model->GetThLabel();
  std::unique_ptr<IThObjectModel> copy = TObiektModelFabryka::ObModelFactory(*model, args);
  if (!copy) return nullptr;
  copy->SetExactCopy(true);
  copy->Duplicate(*model);
  copy->SetObjectName(model->GetObjectName());
  return copy;
}

void TUndoList::AddProperties(TThermalObject* object, std::unique_ptr<IThObjectModel> before) {
  if (!object || !before) return;
  auto record = std::make_unique<TUndoRecord>();
  record->Action = uaProperties;
  record->Objects.push_back(object);
  record->BeforeName = before->GetObjectName();
  record->Before = std::move(before);
  Append(std::move(record));
}

void TUndoList::UndoProperties(TUndoRecord& record) {
  TThermalObject* object = record.Objects.front();
  if (!FThLabel.HasObject(object)) return;
  IThObjectModel* model = object->ObiektModel();
  // The name first, through the object, so the links that name it follow the rename.
  if (object->ObjectName() != record.BeforeName) object->SetObjectName(record.BeforeName);
  model->SetExactCopy(true);
  model->Duplicate(*record.Before);
  model->SetExactCopy(false);
  model->SetObjectName(record.BeforeName);
  // The sources it was linked to know it again, those of the undone link no longer.
  FThLabel.VerifySourcesAndClients();
  model->UpdateClientsValues();
  model->SetModified(true);
  FThLabel.SetModified(true);
  FThLabel.RefreshComponents();
  object->Refresh();
}

TLoggedItems TakeLoggedItems(std::vector<TSaveToLogElement>& list, const QList<int>& ids) {
  TLoggedItems taken;
  std::vector<TSaveToLogElement> kept;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (ids.contains(list[i].ID))
      taken.emplace_back(i, list[i]);
    else
      kept.push_back(list[i]);
  }
  list = std::move(kept);
  return taken;
}

void RestoreLoggedItems(std::vector<TSaveToLogElement>& list, const TLoggedItems& items) {
  // In the order taken, so that each place counts the items already back before it.
  for (const auto& [place, item] : items)
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(place, list.size())), item);
}

void TUndoList::AddDelete(std::vector<TRemovedObject> removed, std::vector<TDependantLinks> dependants,
                          TLoggedItems loggedItems) {
  auto record = std::make_unique<TUndoRecord>();
  record->Action = uaDelete;
  record->Removed = std::move(removed);
  record->Dependants = std::move(dependants);
  record->LoggedItems = std::move(loggedItems);
  Append(std::move(record));
}

void TUndoList::UndoDelete(TUndoRecord& record) {
  FThLabel.DeselectAll();
  std::vector<TThermalObject*> restored;
  for (TRemovedObject& removed : record.Removed) {
    TThermalObject* object = removed.Object.release();
    FThLabel.InsertObject(object, std::move(removed.Model));
    restored.push_back(object);
  }
  for (TThermalObject* object : restored) {
    IThObjectModel* model = object->ObiektModel();
    for (const QString& name : model->Sources().ToStringList())
      if (TThermalObject* source = FThLabel.GetObject(name)) {
        TStringList& clients = source->ObiektModel()->Clients();
        if (clients.IndexOf(object->ObjectName()) < 0) clients.Add(object->ObjectName());
      }
  }
  RestoreLoggedItems(FThLabel.ThermalLabel().FSaveToLogSettings.FSaveToLogList, record.LoggedItems);
  // Dependants get back exactly the links they had; one that no longer exists is skipped.
  for (TDependantLinks& links : record.Dependants) {
    if (!FThLabel.HasObject(links.Object)) continue;
    links.Object->ObiektModel()->Sources() = links.Sources;
    links.Object->ObiektModel()->Separators() = links.Separators;
    links.Object->UpdateValue();
  }
}

void TUndoList::Undo() {
  if (FRecords.empty()) return;
  std::unique_ptr<TUndoRecord> record = std::move(FRecords.back());
  FRecords.pop_back();
  switch (record->Action) {
    case uaDelete:
      UndoDelete(*record);
      break;
    case uaMove:
      for (const TMoveRecord& move : record->Moves)
        if (FThLabel.HasObject(move.Comp))
          move.Comp->SetBoundsMM(move.Left, move.Top, move.Comp->GetWidthMM(), move.Comp->GetHeightMM());
      break;
    case uaMoveAll:
      FThLabel.MoveAll(-record->Moves.front().Left, -record->Moves.front().Top);
      break;
    case uaResize:
      for (const TMoveRecord& move : record->Moves)
        if (FThLabel.HasObject(move.Comp)) move.Comp->SetBoundsMM(move.Left, move.Top, move.Right, move.Bottom);
      break;
    case uaProperties:
      UndoProperties(*record);
      break;
    case uaInsert:
    case uaPaste:
      FThLabel.DeselectAll();
      for (TThermalObject* object : record->Objects)
        if (FThLabel.HasObject(object)) FThLabel.RemoveObject(object).Object.reset();
      break;
  }
}
