/*
 * Carries out the editing commands on a label window's objects and keeps their menu items and
 * buttons enabled to match. New design objects go through PlaceObject, and pictograms are then
 * linked to their frames by ID, so IDs must be set before the links. Duplicating, pasting,
 * aligning, moving all and creating a pictogram record an undo step and mark the label modified.
 * ConnectObjectCommands and AddAlignButtons run commands through the active window's Guarded and
 * refresh the menu afterwards.
 */
#include "designer/object_commands.h"

#include <QAction>
#include <QIcon>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QToolBar>

#include "app/language.h"
#include "app/ui/deferred_icon.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "designer/edit_geometry.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/object_factory.h"
#include "designer/thermal_object.h"
#include "designer/thermal_object_kinds.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "model/obiekt_model_fabryka.h"
#include "model/picture/bitmap_picture_model.h"

namespace {

// The hourglass while a clipboard command runs, taken back also when it fails.
class TWaitCursor {
 public:
  // Without a GUI application no cursor is set and the destructor restores nothing. Qt stacks
  // override cursors, so a nested instance, as when CopyComponents calls PasteFromClipboard, takes
  // back only its own.
  TWaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      QGuiApplication::setOverrideCursor(Qt::WaitCursor), FSet = true;
  }
  ~TWaitCursor() {
    if (FSet) QGuiApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor a second time and take away one set by someone else.
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  bool FSet = false;
};

// Null without a GUI application, so callers test the result before using it.
QClipboard* Clipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

TBitmapPictureModel* PictureOf(TThermalObject& object) {
  return dynamic_cast<TBitmapPictureModel*>(object.ObiektModel());
}

// True for the pictogram itself and false for its frame, which carries the pictogram's ID as
// parent. With pictogram 7 and frame 8, the parents are -1 and 7.
bool IsPictogram(TThermalObject& object) {
  const TBitmapPictureModel* picture = PictureOf(object);
  return picture && picture->GetIsPictogram() && picture->GetPictogramParent() < 0;
}

// A design object for a model the window takes (the model, when given, goes into the
// label with it); null for a model of no known kind.
TThermalObject* PlaceObject(TMDIChild& window, IThObjectModel* model, std::unique_ptr<IThObjectModel> owned,
                            const QString& name) {
  // The model pointer stays usable after owned has moved into the window. When no object can be
  // made, owned is destroyed on the way out, so callers must not touch that model again. An empty
  // owned means the label already has the model, and a null name keeps the model's own.
  TThermalObject* object = TObiektFabryka::ObFactory(model, &window, window.PaintBoxPanel());
  if (!object) return nullptr;
  if (!name.isNull()) object->SetObjectName(name);
  window.InsertObject(object, std::move(owned));
  return object;
}

// A duplicated or pasted pictogram gets its frame object made anew, since copies never take
// the frame of the copied pictogram along.
TThermalObject* MakePictogramPart(TMDIChild& window, TThermalObject& pictogramObject, TCopyAction action) {
  // Expects the pictogram to have its ID already, as the frame stores it as parent. Objects that
  // are not pictograms, frames included, give null, so callers can pass whatever they have just
  // placed.
  TBitmapPictureModel* pictogram = PictureOf(pictogramObject);
  if (!pictogram || !IsPictogram(pictogramObject)) return nullptr;
  std::unique_ptr<IThObjectModel> owned = CopyComponentModel(*pictogram, action, window.ThermalLabel());
  auto* part = dynamic_cast<TBitmapPictureModel*>(owned.get());
  if (!part) return nullptr;
  // The frame covers exactly the area of the pictogram, also when that is a copy that has been
  // shifted.
  part->SetBoundsMM(pictogram->GetLeftMM(), pictogram->GetTopMM(), pictogram->GetWidthMM(), pictogram->GetHeightMM());
  part->ChangePictogram(QString());
  part->SetInternalStore(true);
  part->PictogramChild().clear();
  const QString name = window.CreateObjectName();
  TThermalObject* object = PlaceObject(window, part, std::move(owned), name);
  if (!object) return nullptr;
  window.ThermalLabel().SetObjectID(*part);
  // The list is replaced, not extended, so IDs copied from the original cannot tie the new
  // pictogram to the old frame.
  pictogram->PictogramChild() = QList<int>{part->GetID()};
  part->SetPictogramParent(pictogram->GetID());
  object->RefreshAfterSetBoundsMM();
  return object;
}

// A copy of an object's model 0.5 mm right and down, on the surface under a new name.
TThermalObject* DuplicateObject(TMDIChild& window, TThermalObject& old, TCopyAction action) {
  TThermalLabel& label = window.ThermalLabel();
  IThObjectModel& oldModel = *old.ObiektModel();
  std::unique_ptr<IThObjectModel> owned = CopyComponentModel(oldModel, action, label);
  if (!owned) return nullptr;
  IThObjectModel* model = owned.get();
  if (auto* picture = ModelAs<IObModelBitmapPicture>(model)) picture->SetInternalStore(true);
  // Bounds are in tenths of a millimetre, so 5 is half a millimetre: a left of 120 becomes 125.
  model->SetBoundsMM(oldModel.GetLeftMM() + 5, oldModel.GetTopMM() + 5, oldModel.GetWidthMM(), oldModel.GetHeightMM());
  TThermalObject* object = PlaceObject(window, model, std::move(owned), window.CreateObjectName());
  if (!object) return nullptr;
  // Has to come before MakePictogramPart, which stores this ID in the frame.
  label.SetObjectID(*model);
  MakePictogramPart(window, *object, action);
  // The frame was placed after the pictogram; raising the pictogram last puts it over its frame
  // again.
  object->raise();
  return object;
}

void Duplicate(TMDIChild& window, TCopyAction action) {
  // The list is kept apart from the window's selection, which is changed further down. Objects
  // whose copy fails are left out of the new selection.
  const QList<TThermalObject*> originals = window.Selected();
  if (originals.isEmpty()) return;
  QList<TThermalObject*> copies;
  for (TThermalObject* old : originals)
    if (TThermalObject* copy = DuplicateObject(window, *old, action)) copies.append(copy);
  // The copies take the originals' places in the selection.
  window.DeselectAll();
  for (TThermalObject* copy : copies) window.AddToSelected(copy, false);
  // The frames made along with the copies are not in the list, so they are added here for undo to
  // cover them too.
  window.UndoList().AddPaste(WithPictogramParts(window, copies));
  window.ThermalLabel().SetModified(true);
  window.VerifySourcesAndClients();
}

void Copy(TMDIChild& window) {
  TThermalLabel& label = window.ThermalLabel();
  TSelected container;
  QImage picture;
  // Widening the selection first and leaving out the frames afterwards means that a frame selected
  // alone still gets its pictogram copied.
  for (TThermalObject* object : WithPictogramParts(window, window.Selected())) {
    // A pictogram brings its parts along when it is pasted.
    if (object->IsPictogramPart()) continue;
    std::unique_ptr<IThObjectModel> model = CopyComponentModel(*object->ObiektModel(), caCopy, label);
    if (!model) continue;
    if (auto* copied = ModelAs<IObModelBitmapPicture>(model.get())) {
      // Set on the copy only; the label's own picture keeps its setting.
      copied->SetInternalStore(true);
      picture = copied->GetOrgBitmap();
    }
    container.Add(std::move(model));
  }
  QClipboard* clipboard = Clipboard();
  // With nothing to copy the clipboard keeps its former contents. Returning before the data is
  // created also leaves nothing to free.
  if (!clipboard || container.IsEmpty()) return;
  auto* data = new QMimeData;
  data->setText(container.CopyToClipboardAsText());
  // Other programs take the last copied picture.
  if (!picture.isNull()) data->setImageData(picture);
  // The clipboard takes ownership of data.
  clipboard->setMimeData(data);
}

QList<TThermalObject*> PasteObjectsText(TMDIChild& window, const TSelected& container) {
  QList<TThermalObject*> pasted;
  // These models are put into the label first, which is why PlaceObject gets no ownership and no
  // new name here.
  for (IThObjectModel* model : InsertPastedModels(window.ThermalLabel(), container)) {
    TThermalObject* object = PlaceObject(window, model, nullptr, QString());
    if (!object) continue;
    MakePictogramPart(window, *object, caDuplicate);
    // A counter shows its value formatted again.
    if (qobject_cast<TNumerator*>(object)) object->SetText(object->GetText());
    object->RefreshAfterSetBoundsMM();
    object->raise();
    pasted.append(object);
  }
  return pasted;
}

TThermalObject* PasteImage(TMDIChild& window) {
  TThermalLabel& label = window.ThermalLabel();
  std::unique_ptr<IThObjectModel> owned = TObiektModelFabryka::ObModelFactory(
      otBitmapPicture, TModelCreateArgs{&label, QStringLiteral("Clipboard"), false});
  auto* picture = ModelAs<IObModelBitmapPicture>(owned.get());
  if (!picture) return nullptr;
  picture->SetInternalStore(true);
  // Taken before ownership moves on, because the ID is set through this pointer after the object
  // has been placed.
  IThObjectModel* model = owned.get();
  TThermalObject* object = PlaceObject(window, model, std::move(owned), window.CreateObjectName());
  if (!object) return nullptr;
  label.SetObjectID(*model);
  return object;
}

// Keeps the order of the objects; AlignSelected matches rectangles to objects by index.
std::vector<TMMRect> RectsOf(const QList<TThermalObject*>& objects) {
  std::vector<TMMRect> rects;
  for (TThermalObject* object : objects)
    rects.push_back({object->GetLeftMM(), object->GetTopMM(), object->GetWidthMM(), object->GetHeightMM()});
  return rects;
}

// The align buttons of the tool bar: name, picture (resources/icons), horizontal and vertical
// index.
struct TAlignButton {
  const char* Name;
  const char* Icon;
  int Horizontal, Vertical;
};
// An index of 0 leaves that direction alone. Each entry sets exactly one of the two, which
// AddAlignButtons relies on when it picks the text.
const TAlignButton AlignButtons[] = {
    {"AlignLeftBtn", "align_left", 1, 0},
    {"AlignVerticalCenterBtn", "align_centre_vertical", 2, 0},
    {"AlignRightBtn", "align_right", 3, 0},
    {"AlignTopBtn", "align_top", 0, 1},
    {"AlignHorizontalCenterBtn", "align_centre_horizontal", 0, 2},
    {"AlignBottomBtn", "align_bottom", 0, 3},
    {"AlignHorizontalSpaceEquallyBtn", "space_horizontal", 5, 0},
    {"AlignVerticalSpaceEquallyBtn", "space_vertical", 0, 5},
};

QString IndexText(int index, bool horizontal) {
  static const char* const horizontalKeys[] = {"", "strLeftSides", "strCenters", "strRightSides"};
  static const char* const verticalKeys[] = {"", "strTopSides", "strCenters", "strBottomSides"};
  // Equal spacing is handled before the tables, which hold only 0 to 3. Other indexes must not be
  // passed.
  if (index == 5) return GetLangText("strEqualSpacing");
  return GetLangText(QString::fromLatin1(horizontal ? horizontalKeys[index] : verticalKeys[index]));
}

void AddAlignButtons(TMainForm& main) {
  auto* bar = new QToolBar(QStringLiteral("Align"), &main);
  bar->setObjectName(QStringLiteral("AlignToolBar"));
  main.addToolBar(Qt::LeftToolBarArea, bar);
  for (const TAlignButton& button : AlignButtons) {
    auto* action = new QAction(DeferredFileIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(button.Icon))),
                               QString(), &main);
    // UpdateAlignCommands finds the action again by this name among the children of the main form.
    action->setObjectName(QString::fromLatin1(button.Name));
    const bool horizontal = button.Horizontal != 0;
    action->setText(GetLangText(horizontal ? "strHorizontal" : "strVertical") + QStringLiteral(": ") +
                    IndexText(horizontal ? button.Horizontal : button.Vertical, horizontal));
    action->setToolTip(action->text());
    // Copied for the lambda, which runs long after the loop. The window is looked up at each
    // click, so the button works on whichever label is active then.
    const int h = button.Horizontal, v = button.Vertical;
    QObject::connect(action, &QAction::triggered, &main, [&main, h, v] {
      TMDIChild* window = main.ActiveLabel();
      if (!window) return;
      window->Guarded([&] { AlignSelected(*window, h, v); });
      main.UpdateMenuItems(window);
    });
    bar->addAction(action);
  }
}

}  // namespace

// Works in both directions: with pictogram 7 and frame 8, either one brings in the other. The
// given objects keep their order, the added ones follow in the window's order, and none that is
// already present is added again.
QList<TThermalObject*> WithPictogramParts(const TMDIChild& window, const QList<TThermalObject*>& objects) {
  QList<int> related;
  for (TThermalObject* object : objects) {
    const TBitmapPictureModel* picture = PictureOf(*object);
    if (!picture || !picture->GetIsPictogram()) continue;
    if (picture->GetPictogramParent() < 0)
      related.append(picture->GetPictogramChild());
    else
      related.append(picture->GetPictogramParent());
  }
  QList<TThermalObject*> result = objects;
  if (related.isEmpty()) return result;
  for (TThermalObject* object : window.Objects()) {
    const TBitmapPictureModel* picture = PictureOf(*object);
    if (picture && picture->GetIsPictogram() && related.contains(picture->GetID()) && !result.contains(object))
      result.append(object);
  }
  return result;
}

void CopyComponents(TMDIChild& window, TCopyAction action) {
  if (window.Selected().isEmpty()) return;
  TWaitCursor wait;
  switch (action) {
    case caDuplicate:
    case caClone:
      Duplicate(window, action);
      break;
    case caCopy:
      Copy(window);
      break;
    case caCut:
      // The clipboard gets the objects under their own names; the delete keeps them,
      // with their dependants' links, for undo.
      Copy(window);
      window.EditDeleteItemClick();
      break;
    case caPaste:
      PasteFromClipboard(window);
      break;
  }
}

// A text of whatever kind is enough here; whether it holds objects is found out only when it is
// pasted.
bool ClipboardHasPasteableData() {
  const QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && (data->hasText() || data->hasImage());
}

void PasteFromClipboard(TMDIChild& window) {
  const QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return;
  TWaitCursor wait;
  TThermalLabel& label = window.ThermalLabel();
  // Objects in the text go before a picture. Copy may put both on the clipboard, and pasting
  // within the program then brings back the objects, not just an image of the last one.
  if (data->hasText()) {
    TSelected container;
    container.GetFromClipboardTxt(data->text(), label);
    if (!container.IsEmpty()) {
      // The selection is given up only once the text is known to hold objects, so a refused text
      // leaves it alone.
      window.DeselectAll();
      const QList<TThermalObject*> pasted = PasteObjectsText(window, container);
      for (TThermalObject* object : pasted) window.AddToSelected(object, false);
      window.UndoList().AddPaste(WithPictogramParts(window, pasted));
      label.SetModified(true);
      window.VerifySourcesAndClients();
      return;
    }
    // A text that is not objects, without a picture beside it, is refused.
    if (!data->hasImage()) throw EMyException(GetLangText("strClipboardHoldsNoObjects"));
  }
  if (data->hasImage()) {
    TThermalObject* object = PasteImage(window);
    if (!object) return;
    window.AddToSelected(object, true);
    window.UndoList().AddInsert(object);
    label.SetModified(true);
  }
}

void AlignSelected(TMDIChild& window, int horizontal, int vertical) {
  const QList<TThermalObject*> list = window.Selected();
  // One object alone has nothing to be aligned with, except for index 4, which is let through for
  // a single object.
  if (list.isEmpty() || (list.size() == 1 && horizontal != 4 && vertical != 4)) return;
  const std::vector<TMMRect> before = RectsOf(list);
  const std::vector<TMMRect> after =
      AlignRects(before, horizontal, vertical, QSize(window.WidthMM(), window.HeightMM()));
  // Recorded while the objects still have their old bounds.
  window.UndoList().AddMove(list);
  for (qsizetype i = 0; i < list.size(); ++i) {
    const TMMRect& r = after[static_cast<std::size_t>(i)];
    // Objects already in place are left alone. AlignRects must return its rectangles in the order
    // they were given.
    if (r != before[static_cast<std::size_t>(i)]) list[i]->SetBoundsMM(r.Left, r.Top, r.Width, r.Height);
  }
  window.ThermalLabel().SetModified(true);
}

void MoveAllObjects(TMDIChild& window, int dx, int dy) {
  // A move by nothing leaves no undo step and does not mark the label modified.
  if (dx == 0 && dy == 0) return;
  const QList<TThermalObject*> all(window.Objects().begin(), window.Objects().end());
  const QSize label(window.WidthMM(), window.HeightMM());
  const std::vector<TMMRect> rects = RectsOf(all);
  // The wish is corrected against all objects, including those that will not move; the offset
  // really applied is worked out below from the moving ones only.
  dy = CorrectMoveAll(dy, rects, false, label);
  dx = CorrectMoveAll(dx, rects, true, label);
  // Only objects of colour 0 move; the step records the offset they really move by, so
  // that undo brings them back exactly.
  QList<TThermalObject*> moving;
  for (TThermalObject* object : all)
    if (object->GetColor() == 0) moving.append(object);
  const QPoint applied = MoveAllApplied(dx, dy, RectsOf(moving), label);
  window.ThermalLabel().SetModified(true);
  // The same applied offset goes to undo and to the move, so the two must not be computed
  // separately.
  window.UndoList().AddMoveAll(applied.x(), applied.y());
  window.MoveAll(applied.x(), applied.y());
}

// Quarter turns swap the label's sides: 1000 by 500 becomes 500 by 1000, while 180 keeps the size.
// Other angles do nothing. The print direction turns along and wraps at 4: direction 3 turned by
// 270 gives (3 + 3) % 4 = 2.
void RotateLabel(TMDIChild& window, int angle) {
  if (angle != 90 && angle != 180 && angle != 270) return;
  // Read before SetSize, because the objects are rotated within the label's old size.
  const int width = window.WidthMM(), height = window.HeightMM();
  if (angle != 180) window.SetSize(height, width);
  for (TThermalObject* object : window.Objects()) {
    object->ObiektModel()->Rotate(angle, width, height);
    object->RefreshAfterSetBoundsMM();
  }
  // A label that never updates its direction keeps it.
  if (window.PrintDirection() != pdDoNotUpdate)
    window.SetPrintDirection(static_cast<TPrintDirection>((window.PrintDirection() + angle / 90) % 4));
  window.ThermalLabel().SetModified(true);
}

bool CreatePictogramBitmapPicture(TMDIChild& window, const std::function<bool(IObModelBitmapPicture&)>& edit) {
  TThermalLabel& label = window.ThermalLabel();
  const int shorter = std::min(window.WidthMM(), window.HeightMM());
  // The side is three eighths of the shorter label side, cut to whole pixels. With 8 pixels per mm
  // and a shorter side of 400 tenths this is 8 * 400 / 10 * 0.375 = 120 pixels, and at 1.25 tenths
  // per pixel 150 tenths.
  const int side = static_cast<int>(window.PixelsPerMM() * shorter / 10 * 0.375);
  const int sideMM = static_cast<int>(Delphi::Round(side * window.PixelSizeInTenthMM()));
  auto pictogram = std::make_unique<TBitmapPictureModel>(&label, QString(), true);
  auto part = std::make_unique<TBitmapPictureModel>(&label, QString(), true);
  for (TBitmapPictureModel* model : {pictogram.get(), part.get()}) {
    model->SetBoundsMM(0, 0, sideMM, sideMM);
    model->ChangePictogram(QString());
  }
  pictogram->SetColorIndex(0);
  pictogram->SetObjectName(window.CreateObjectName());
  // Nothing is on the label yet, so a false answer simply drops both models.
  if (!edit(*pictogram)) return false;
  // Named after the edit, so the frame follows a name changed there: "Sign" gets "Sign.1".
  part->SetObjectName(pictogram->GetObjectName() + QStringLiteral(".1"));
  part->SetColorIndex(1);
  part->SetInternalStore(true);
  // Both pointers are needed after ownership has moved into the window.
  TBitmapPictureModel* partModel = part.get();
  TBitmapPictureModel* pictogramModel = pictogram.get();
  // The frame first, so that the pictogram's symbol lies over its frame.
  TThermalObject* partObject = PlaceObject(window, partModel, std::move(part), QString());
  TThermalObject* pictogramObject = PlaceObject(window, pictogramModel, std::move(pictogram), QString());
  if (!partObject || !pictogramObject) return false;
  // Both IDs must exist before the links below, which store them.
  label.SetObjectID(*partModel);
  label.SetObjectID(*pictogramModel);
  // A negative parent is what IsPictogram and WithPictogramParts take as the mark of the pictogram
  // itself.
  pictogramModel->SetPictogramParent(-1);
  partModel->SetPictogramParent(pictogramModel->GetID());
  pictogramModel->PictogramChild().append(partModel->GetID());
  partObject->RefreshAfterSetBoundsMM();
  pictogramObject->RefreshAfterSetBoundsMM();
  window.AddToSelected(pictogramObject, true);
  // One undo step for both, so the frame and the pictogram go and come together.
  window.UndoList().AddPaste({partObject, pictogramObject});
  label.SetModified(true);
  return true;
}

void ConnectObjectCommands(TMainForm& main) {
  // Takes a plain function pointer, so the commands passed below must be lambdas without captures.
  // The active window is looked up when the action fires, and without one nothing happens.
  const auto connect = [&main](const char* name, void (*command)(TMDIChild&)) {
    QObject::connect(main.Action(QString::fromLatin1(name)), &QAction::triggered, &main, [&main, command] {
      TMDIChild* window = main.ActiveLabel();
      if (!window) return;
      window->Guarded([&] { command(*window); });
      main.UpdateMenuItems(window);
    });
  };
  connect("EditCutItem", [](TMDIChild& window) { CopyComponents(window, caCut); });
  connect("EditCopyItem", [](TMDIChild& window) { CopyComponents(window, caCopy); });
  connect("EditDuplicateItem", [](TMDIChild& window) { CopyComponents(window, caDuplicate); });
  connect("EditCloneItem", [](TMDIChild& window) { CopyComponents(window, caClone); });
  // Goes straight to PasteFromClipboard, since CopyComponents returns at once when nothing is
  // selected and a paste needs no selection.
  connect("EditPasteItem", [](TMDIChild& window) { PasteFromClipboard(window); });
  AddAlignButtons(main);
  // Another program can change the clipboard at any time, so Paste has to follow it without a
  // command having run here.
  if (QClipboard* clipboard = Clipboard())
    QObject::connect(clipboard, &QClipboard::dataChanged, &main, [&main] { UpdateObjectCommands(main); });
}

// Selected is false without a window, which keeps the active pointer from being used when it is
// null. Paste asks for an editable window and usable clipboard data, not for a selection.
void UpdateObjectCommands(TMainForm& main) {
  const TMDIChild* active = main.ActiveLabel();
  const bool selected = active && !active->Selected().isEmpty();
  for (const char* name : {"EditCutItem", "EditCopyItem", "EditDuplicateItem", "EditCloneItem"})
    main.Action(QString::fromLatin1(name))->setEnabled(selected && active->MayEdit());
  main.Action(QStringLiteral("EditPasteItem"))->setEnabled(active && active->MayEdit() && ClipboardHasPasteableData());
}

void UpdateAlignCommands(TMainForm& main) {
  const TMDIChild* active = main.ActiveLabel();
  // With windows but none active (a dialog has the focus) the buttons stay as they are.
  if (!active && !main.LabelWindows().isEmpty()) return;
  // A label that may not be edited counts as having nothing selected, which disables all the
  // buttons.
  const qsizetype selected = active && active->MayEdit() ? active->Selected().size() : 0;
  // Equal spacing needs three objects, since two have only one gap between them; the other buttons
  // need two.
  for (const TAlignButton& button : AlignButtons)
    if (auto* action = main.findChild<QAction*>(QString::fromLatin1(button.Name)))
      action->setEnabled(selected >= (button.Horizontal == 5 || button.Vertical == 5 ? 3 : 2));
}
