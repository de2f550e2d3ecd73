#pragma once
// The undo list of a label window: the editing steps of its design objects (delete, move,
// move all, resize, insert, paste, a property dialog's OK), newest last, at most a configured number of them; Undo
// takes back the newest. There is no redo.
//
// Ownership: a delete step owns the removed objects and their models (they are on neither
// the surface nor the label while the step exists, and go with it when it is dropped); a
// paste or insert step only points at objects the label owns; move and resize steps hold
// positions; a properties step owns a copy of the object's model as it was before the dialog.
// A delete step also keeps each dependant's exact Sources and Separators as they
// were before the delete cut the links, so undoing gives every joined part, separator and
// ".IZnn" field reference back.

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "app/save_to_log_settings.h"
#include "app/string_list.h"

class IThObjectModel;
class TMDIChild;
class TThermalObject;

enum TUndoAction { uaDelete, uaMove, uaMoveAll, uaResize, uaInsert, uaPaste, uaProperties };

// An object taken off the surface and out of the label, kept alive for undo.
struct TRemovedObject {
  std::unique_ptr<TThermalObject> Object;
  std::unique_ptr<IThObjectModel> Model;
  TRemovedObject();
  TRemovedObject(TRemovedObject&&) noexcept;
  TRemovedObject& operator=(TRemovedObject&&) noexcept;
  ~TRemovedObject();
};

// The value links of an object that took its value from a deleted one, before the delete.
struct TDependantLinks {
  TThermalObject* Object = nullptr;
  TStringList Sources;
  TStringList Separators;
};

// Items of the print log taken out with the objects they name, each with its place in the
// list before the delete.
using TLoggedItems = std::vector<std::pair<std::size_t, TSaveToLogElement>>;
// Takes every item whose ID is one of ids out of the list.
TLoggedItems TakeLoggedItems(std::vector<TSaveToLogElement>& list, const QList<int>& ids);
// Puts taken items back at their places (or at the end of a list that got shorter).
void RestoreLoggedItems(std::vector<TSaveToLogElement>& list, const TLoggedItems& items);

class TUndoList {
 public:
  TUndoList(TMDIChild& window, int capacity);
  ~TUndoList();
  TUndoList(const TUndoList&) = delete;
  TUndoList& operator=(const TUndoList&) = delete;

  // [Settings] NumberOfUndoActions, 30 without it.
  static int ConfiguredCapacity(TMDIChild& window);

  // Positions of objects about to move.
  void AddMove(const QList<TThermalObject*>& objects);
  // An offset just applied to every object.
  void AddMoveAll(int dx, int dy);
  // Bounds of an object about to be resized.
  void AddResize(TThermalObject* object);
  void AddInsert(TThermalObject* object);
  void AddPaste(const QList<TThermalObject*>& objects);
  // A copy of the object's properties, taken before its dialog opens (null when the kind has
  // no copy); AddProperties keeps it as one step once the dialog ended with OK.
  static std::unique_ptr<IThObjectModel> PropertiesOf(const TThermalObject& object);
  void AddProperties(TThermalObject* object, std::unique_ptr<IThObjectModel> before);
  // Objects a delete or cut took off the label, with the links of their dependants and
  // their items of the print log.
  void AddDelete(std::vector<TRemovedObject> removed, std::vector<TDependantLinks> dependants,
                 TLoggedItems loggedItems = {});

  // Takes back the newest step; nothing when there is none.
  void Undo();
  int Count() const { return static_cast<int>(FRecords.size()); }
  void Clear();

 private:
  struct TMoveRecord {
    TThermalObject* Comp = nullptr;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  struct TUndoRecord {
    TUndoAction Action = uaMove;
    std::vector<TMoveRecord> Moves;
    std::vector<TThermalObject*> Objects;
    std::vector<TRemovedObject> Removed;
    std::vector<TDependantLinks> Dependants;
    TLoggedItems LoggedItems;
    std::unique_ptr<IThObjectModel> Before;  // a properties step's model as it was
    QString BeforeName;
  };
  void Append(std::unique_ptr<TUndoRecord> record);
  void UndoDelete(TUndoRecord& record);
  void UndoProperties(TUndoRecord& record);

  TMDIChild& FThLabel;
  int FNumberOfUndoActions;
  std::vector<std::unique_ptr<TUndoRecord>> FRecords;
};
