// The label window's editing commands: objects on and off the surface, delete, undo and
// move all.
#include <QLabel>
#include <QRubberBand>
#include <algorithm>

#include "base/delphi_rtl.h"
#include "designer/object_factory.h"
#include "model/line_model.h"
#include "model/rectangle_model.h"

#include "app/language.h"
#include "designer/bitmap_picture_object.h"
#include "designer/drag_outlines.h"
#include "designer/edit_geometry.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/object_commands.h"
#include "designer/thermal_object.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"

// Changes which objects a label window holds, where they lie and in what order they print, driven
// by menu commands, keys and the mouse. FObjects, the label's models and the stacking of the
// widgets describe the same order, so the reordering commands change all three together. An object
// drag runs as down, move and up: down records the start, move only draws outlines, and up writes
// the result to the objects. Each down handler first calls DropLostDrags, which clears a drag that
// did not get its release. HasObject compares pointers without following them, so it also serves
// as the check before a remembered pointer is used.
bool TMDIChild::HasObject(const TThermalObject* object) const {
  return object && std::find(FObjects.begin(), FObjects.end(), object) != FObjects.end();
}

// The panel becomes the widget's parent and so its owner. A null model leaves the label's models
// as they are, and an object already in FObjects is not listed a second time.
void TMDIChild::InsertObject(TThermalObject* object, std::unique_ptr<IThObjectModel> model) {
  if (!object) return;
  if (model) FLabel.AddModel(std::move(model));
  if (!HasObject(object)) FObjects.push_back(object);
  object->setParent(PaintBoxPanel());
  object->DoZoom(FLabel.FZoom);
  object->UpdateSide();
  object->raise();
}

// Passes widget and model to the caller, who owns both through the returned holder; an object that
// is not on the surface gives an empty holder. Selection and FObjects are cleared of the pointer
// before ownership moves, so neither list is left pointing at an object that the caller may
// destroy.
TRemovedObject TMDIChild::RemoveObject(TThermalObject* object) {
  TRemovedObject removed;
  if (!HasObject(object)) return removed;
  RemoveFromSelected(object);
  FObjects.erase(std::find(FObjects.begin(), FObjects.end(), object));
  object->hide();
  // Off the surface, so that the surface no longer owns it.
  object->setParent(nullptr);
  removed.Model = FLabel.TakeModel(object->ObiektModel());
  removed.Object.reset(object);
  return removed;
}

// Moves the objects whose GetColor is 0 by one shared offset, so their arrangement is kept. The
// first pass shrinks the offset to what the tightest object allows at the left and bottom edges:
// with lefts of 30 and 12, a dx of -50 becomes -30 and then -12, and both move by -12. The second
// pass must wait for the final offset, or earlier objects would move further than later ones.
void TMDIChild::MoveAll(int dx, int dy) {
  std::vector<TThermalObject*> moving;
  for (TThermalObject* object : FObjects)
    if (object->GetColor() == 0) moving.push_back(object);
  for (TThermalObject* object : moving) {
    if (dx < 0 && object->GetLeftMM() < -dx) dx = -object->GetLeftMM();
    const int room = FLabel.FHeightMM - object->GetTopMM() - object->GetHeightMM();
    if (dy > 0 && room < dy) dy = room;
  }
  for (TThermalObject* object : moving)
    object->SetBoundsMM(object->GetLeftMM() + dx, object->GetTopMM() + dy, object->GetWidthMM(), object->GetHeightMM());
}

namespace {

// True for a source entry that names the deleted object, or one of its application-
// identifier fields when it is a GS1-128 barcode.
bool NamesDeleted(const QString& entry, const QString& name, bool gs1) {
  return entry == name || (gs1 && entry.contains(name) && entry.contains(QStringLiteral(".IZ")));
}

}  // namespace

void TMDIChild::EditDeleteItemClick() {
  // A pictogram goes with its parts.
  const QList<TThermalObject*> doomed = WithPictogramParts(*this, FSelected);
  if (doomed.isEmpty()) return;
  // The dependants' links as they are now, before the delete cuts them.
  std::vector<TDependantLinks> dependants;
  // Only clients that stay on the label are recorded. One that reads from two deleted objects is
  // met twice, and the known check keeps it to a single entry.
  for (TThermalObject* object : doomed)
    for (const QString& name : object->ObiektModel()->Clients().ToStringList()) {
      TThermalObject* client = GetObject(name);
      if (!client || doomed.contains(client)) continue;
      const bool known = std::any_of(dependants.begin(), dependants.end(),
                                     [&](const TDependantLinks& d) { return d.Object == client; });
      if (!known) dependants.push_back({client, client->ObiektModel()->Sources(), client->ObiektModel()->Separators()});
    }
  // The print log no longer names the deleted objects; undo gives the items back.
  QList<int> ids;
  for (TThermalObject* object : doomed) ids.append(object->ObiektModel()->GetID());
  TLoggedItems logged = TakeLoggedItems(FLabel.FSaveToLogSettings.FSaveToLogList, ids);
  std::vector<TRemovedObject> removed;
  for (TThermalObject* object : doomed) {
    const QString name = object->ObjectName();
    IThObjectModel* model = object->ObiektModel();
    auto* barcode = ModelAs<IObModelBarCode>(model);
    const bool gs1 = barcode && barcode->IsEAN128Code();
    // The holder stored in removed owns the model from here on, so the raw model pointer stays
    // usable below although the label has given the model up.
    removed.push_back(RemoveObject(object));
    TStringList& sources = model->Sources();
    // Counting down lets an entry be deleted without shifting those still to be visited.
    for (int i = sources.Count() - 1; i >= 0; --i) {
      if (IsNoneText(sources[i])) continue;
      // A source still found by name loses this object from its client list. A name that leads to
      // no object is dropped from the deleted object's own list instead.
      if (TThermalObject* source = GetObject(sources[i])) {
        TStringList& clients = source->ObiektModel()->Clients();
        const int at = clients.IndexOf(name);
        if (at >= 0) clients.Delete(at);
      } else {
        sources.Delete(i);
      }
    }
    TStringList& clients = model->Clients();
    for (int i = clients.Count() - 1; i >= 0; --i) {
      if (IsNoneText(clients[i])) continue;
      TThermalObject* client = GetObject(clients[i]);
      if (!client) {
        clients.Delete(i);
        continue;
      }
      TStringList& clientSources = client->ObiektModel()->Sources();
      // The entry is overwritten, not deleted, so the client's other sources keep their positions:
      // A, B, C without B becomes A, none, C.
      for (int k = 0; k < clientSources.Count(); ++k)
        if (NamesDeleted(clientSources[k], name, gs1)) clientSources.Put(k, NoneText());
      // A client's source list is left with at least one entry, the none text standing for no
      // source.
      if (clientSources.Count() == 0) clientSources.Add(NoneText());
      client->UpdateValue();
    }
  }
  // The removed objects, the old links and the log items go to the undo list together, since undo
  // needs all three to restore the label. The local vectors are not to be used after the move.
  FUndoList->AddDelete(std::move(removed), std::move(dependants), std::move(logged));
  DeselectAll();
  FLabel.SetModified(true);
  FLabel.VerifySourcesAndClients();
  FMainForm->UpdateMenuItems(this);
}

void TMDIChild::EditUndoItemClick() {
  FUndoList->Undo();
  FLabel.SetModified(true);
  FMainForm->UpdateMenuItems(this);
}

// ---- The mouse on the empty surface ----

namespace {

QPoint Snapped(const TMainForm& main, const QPoint& p, double zoom) {
  return {main.Grid.SnapX(p.x(), zoom), main.Grid.SnapY(p.y(), zoom)};
}

}  // namespace

// Any button clears the selection, but only the left one starts a band. With a drawing tool chosen
// the origin is snapped to the grid; for a plain selection it stays where the pointer is.
void TMDIChild::PaintBoxMouseDown(Qt::MouseButton button, const QPoint& point) {
  DropLostDrags();
  DeselectAll();
  if (button != Qt::LeftButton) return;
  const bool drawing = FMainForm->DrawingTool != dtNone && FMainForm->DrawingTool != dtBlocked;
  FDragging = true;
  FOrigin = drawing ? Snapped(*FMainForm, point, FLabel.FZoom) : point;
  // The band is created on first use and then reused; the panel is its parent and deletes it.
  if (!FBand) FBand = new QRubberBand(QRubberBand::Rectangle, PaintBoxPanel());
  FBand->setGeometry(QRect(FOrigin, QSize()));
  FBand->show();
}

void TMDIChild::PaintBoxMouseMove(const QPoint& point) {
  if (!FDragging) return;
  const bool drawing = FMainForm->DrawingTool != dtNone && FMainForm->DrawingTool != dtBlocked;
  const QPoint p = drawing ? Snapped(*FMainForm, point, FLabel.FZoom) : point;
  // Dragging left or up from the origin gives a negative width or height, which normalized turns
  // into a proper rectangle.
  FBand->setGeometry(QRect(FOrigin, p).normalized());
}

void TMDIChild::PaintBoxMouseUp(Qt::MouseButton button, const QPoint& point) {
  // Releasing another button leaves the band running until the left one comes up.
  if (!FDragging || button != Qt::LeftButton) return;
  FDragging = false;
  FBand->hide();
  const QRect band = RubberBand(FOrigin, Snapped(*FMainForm, point, FLabel.FZoom));
  const TDrawingTool tool = FMainForm->DrawingTool;
  if (tool == dtNone) {
    // Painting is held back while the selection is rebuilt, so the surface is redrawn once and not
    // for each object. Touching the band is enough to be selected, but the object must be on the
    // side now shown.
    setUpdatesEnabled(false);
    DeselectAll();
    for (TThermalObject* object : FObjects)
      if (object->geometry().intersects(band) && object->GetSide() == FLabel.Side()) AddToSelected(object, false);
    setUpdatesEnabled(true);
  } else if (tool != dtBlocked) {
    // The arrow comes back whatever the dialog answers; a failure leaves the tool chosen.
    AddDrawnObject(tool, band);
  }
  FMainForm->DrawingTool = dtNone;
  FLabel.SetModified(true);
  FMainForm->UpdateMenuItems(this);
}

// Returns true for every arrow key, even when nothing can move, and false only for other keys. All
// selected objects share one step, computed from their pixel rectangles and the surface size.
bool TMDIChild::MoveSelectionByKey(int key, bool shift) {
  int dx = 0, dy = 0;
  switch (key) {
    case Qt::Key_Left:
      dx = -1;
      break;
    case Qt::Key_Right:
      dx = 1;
      break;
    case Qt::Key_Up:
      dy = -1;
      break;
    case Qt::Key_Down:
      dy = 1;
      break;
    default:
      return false;
  }
  std::vector<QRect> bounds;
  for (TThermalObject* object : FSelected) bounds.push_back(object->geometry());
  const int step = KeyboardStep(FLabel.FZoom, shift, dx, dy, bounds, QSize(WidthPix(), HeightPix()));
  if (step == 0) return true;
  // Pixels times this factor give tenths of a millimetre: at 1.25, a left edge of 40 pixels moved
  // right by 8 becomes 1.25 * 48 = 60, or 6 mm. The axis that does not move keeps its stored
  // value, so it gathers no rounding error.
  const double s = PixelSizeInTenthMM();
  for (TThermalObject* object : FSelected) {
    const QRect g = object->geometry();
    int left = object->GetLeftMM(), top = object->GetTopMM();
    if (dx) left = static_cast<int>(Delphi::Round(s * (g.left() + dx * step)));
    if (dy) top = static_cast<int>(Delphi::Round(s * (g.top() + dy * step)));
    object->SetBoundsMM(left, top, object->GetWidthMM(), object->GetHeightMM());
  }
  FLabel.SetModified(true);
  return true;
}

// ---- Moving objects with the mouse ----

const TEditEngine& TMDIChild::EditEngine() const { return FastFrames() ? FastFrameEngine : FrameEngine; }

void TMDIChild::ShowDragOutlines(const std::vector<QRect>& outlines) {
  if (!FDragOutlines) FDragOutlines = new TDragOutlines(PaintBoxPanel());
  FDragOutlines->SetOutlines(outlines);
}

void TMDIChild::SetCoordinatesText(const QString& text) {
  if (QLabel* coordinates = FMainForm->Coordinates()) coordinates->setText(text);
}

// Ends a running drag without applying it: outlines, status text and start positions go, and the
// objects stay where they were. The resized object is remembered before FResize is reset, and is
// checked with HasObject because it may have left the surface meanwhile. The drag state is cleared
// before the selected look is set again, so that the handles can return.
void TMDIChild::DropLostDrags() {
  if (FDragging && FBand) FBand->hide();
  FDragging = false;
  if (!ObjectDragRunning()) return;
  TThermalObject* resized = FResize.Object;
  FResize = TResizeDrag();
  FObjectDragging = false;
  FObjectMoved = false;
  FDragStarts.clear();
  FMoveOutlines.clear();
  ShowDragOutlines({});
  SetCoordinatesText(QString());
  for (TThermalObject* object : FSelected) object->SetSelectedLook(true, FSelected.size() > 1);
  if (resized && HasObject(resized)) resized->SetSelectedLook(FSelected.contains(resized), FSelected.size() > 1);
}

// The whole selection is dragged, whichever of its objects was pressed. Start positions and
// outlines are stored in the same order, and ObjectMouseUp pairs them by index.
void TMDIChild::ObjectMouseDown(TThermalObject*, const QPoint& surfacePoint) {
  DropLostDrags();
  FObjectDragging = true;
  FObjectMoved = false;
  FPressPoint = surfacePoint;
  FDragStarts.clear();
  FMoveOutlines.clear();
  for (TThermalObject* object : FSelected) {
    FDragStarts.emplace_back(object, object->pos());
    FMoveOutlines.push_back(object->geometry());
    // Frame and painted selection lose their handles while the selection moves.
    object->SetSelectedLook(true, FSelected.size() > 1);
  }
  if (FSelected.size() == 1) SetCoordinatesText(OutlineStatusText(FMoveOutlines.front(), FLabel.FZoom));
}

void TMDIChild::ObjectMouseMove(const QPoint& surfacePoint, bool ctrl) {
  if (!FObjectDragging || FDragStarts.empty()) return;
  const TEditEngine& engine = EditEngine();
  if (!FObjectMoved) {
    // Until the pointer leaves the dead zone the press counts as a click, with no outline and no
    // undo entry.
    if (!LeftDeadZone(engine, FPressPoint, surfacePoint)) return;
    FObjectMoved = true;
    QList<TThermalObject*> moving;
    for (const auto& start : FDragStarts) moving.append(start.first);
    // Recorded once per drag, while the objects still have their old bounds; those change only in
    // ObjectMouseUp.
    FUndoList->AddMove(moving);
  }
  // The offset is kept so that the whole selection stays on the surface, as far as the
  // mouse may go; the pointer itself is never grabbed or warped.
  QRect span;
  for (const auto& [object, start] : FDragStarts) span |= QRect(start, object->size());
  QPoint delta = surfacePoint - FPressPoint;
  // The limits come from the rectangle around all start positions. With its left at 20, a width of
  // 100 and a surface 400 wide, the offset may run from -20 to 280.
  delta.setX(std::clamp(delta.x(), -span.left(), WidthPix() - span.left() - span.width()));
  delta.setY(std::clamp(delta.y(), -span.top(), HeightPix() - span.top() - span.height()));
  FMoveOutlines.clear();
  // Outlines are worked out from the start positions, not from the previous outlines, so snapping
  // does not add up from one mouse move to the next.
  for (const auto& [object, start] : FDragStarts)
    FMoveOutlines.emplace_back(MovedTopLeft(engine, start, delta, ctrl, FMainForm->Grid, FLabel.FZoom), object->size());
  ShowDragOutlines(FMoveOutlines);
  if (FDragStarts.size() == 1) SetCoordinatesText(OutlineStatusText(FMoveOutlines.front(), FLabel.FZoom));
}

void TMDIChild::ObjectMouseUp() {
  if (!FObjectDragging) return;
  FObjectDragging = false;
  ShowDragOutlines({});
  SetCoordinatesText(QString());
  // Kept in a local because the flag is cleared before the loop, which still has to know whether
  // to write new bounds.
  const bool moved = FObjectMoved;
  FObjectMoved = false;
  const double s = PixelSizeInTenthMM();
  for (std::size_t i = 0; i < FDragStarts.size(); ++i) {
    TThermalObject* object = FDragStarts[i].first;
    if (!HasObject(object)) continue;
    // Only the position is converted from the outline's pixels. Width and height come from the
    // object itself, so a move cannot change the size through rounding.
    if (moved && i < FMoveOutlines.size())
      object->SetBoundsMM(static_cast<int>(Delphi::Round(s * FMoveOutlines[i].left())),
                          static_cast<int>(Delphi::Round(s * FMoveOutlines[i].top())), object->GetWidthMM(),
                          object->GetHeightMM());
    // The handles come back.
    object->SetSelectedLook(FSelected.contains(object), FSelected.size() > 1);
  }
  FDragStarts.clear();
  FMoveOutlines.clear();
  // A plain click ends here and does not mark the label as modified.
  if (!moved) return;
  FLabel.SetModified(true);
  FMainForm->UpdateMenuItems(this);
}

// ---- Resizing through a handle ----

void TMDIChild::ObjectResizeDown(TThermalObject* object, THandleKind kind, const QPoint& surfacePoint,
                                 const QPoint& grip) {
  DropLostDrags();
  // A resize starts only on the single selected object; in any other case FResize stays empty and
  // the move and up handlers return at once.
  if (!object || kind == hkNone || FSelected.size() != 1 || FSelected.front() != object) return;
  const TDesignGrid& grid = FMainForm->Grid;
  const QSize step = grid.SnapToGrid ? QSize(grid.SizeX, grid.SizeY) : QSize(1, 1);
  FResize = TResizeDrag();
  FResize.Object = object;
  FResize.Kind = kind;
  // Start stays fixed for the whole drag, while Outline follows the mouse.
  FResize.Start = FResize.Outline = object->geometry();
  FResize.MovePt = surfacePoint;
  FResize.Bounds = ResizeMouseBounds(EditEngine(), kind, surfacePoint, grip, object->geometry(),
                                     QSize(WidthPix(), HeightPix()), step);
  object->SetSelectedLook(true, false);
}

void TMDIChild::ObjectResizeMove(const QPoint& surfacePoint, bool ctrl) {
  TThermalObject* object = FResize.Object;
  if (!object) return;
  const QPoint p = FResize.Bounds.Clamp(surfacePoint);
  if (FResize.FirstMove) {
    // FirstMove stays set until the clamped point really changes, so pressing a handle without
    // dragging adds no undo entry.
    if (p == FResize.MovePt) return;
    FResize.FirstMove = false;
    FUndoList->AddResize(object);
  }
  auto* picture = qobject_cast<TBitmapPicture*>(object);
  const bool keep = picture && picture->KeepsAspectRatio();
  // Width over height, so 400 by 200 gives 2.0; a height of zero gives 0.0 instead of a division
  // by zero.
  const double ratio = object->GetHeightMM() > 0 ? double(object->GetWidthMM()) / object->GetHeightMM() : 0.0;
  FResize.Delta = AccumulateResizeDelta(FResize.Kind, FResize.Delta, p - FResize.MovePt, ctrl, keep, ratio);
  // Must follow the accumulation above: Delta grows by the distance from the last point, and a
  // stale MovePt would count the same distance again.
  FResize.MovePt = p;
  FResize.Outline = ResizedOutline(EditEngine(), FResize.Kind, FResize.Start, FResize.Outline, FResize.Delta,
                                   FMainForm->Grid, FLabel.FZoom);
  ShowDragOutlines({FResize.Outline});
  SetCoordinatesText(OutlineStatusText(FResize.Outline, FLabel.FZoom));
}

void TMDIChild::ObjectResizeUp() {
  TThermalObject* object = FResize.Object;
  if (!object) return;
  // FResize is reset before the object is touched, so the drag is already over when the handles
  // are set; the copy supplies the outline.
  const TResizeDrag resize = FResize;
  FResize = TResizeDrag();
  ShowDragOutlines({});
  SetCoordinatesText(QString());
  if (HasObject(object)) {
    if (!resize.FirstMove) {
      QRect outline = resize.Outline;
      // Where the engine lets a side be dragged past the opposite one, the outline may be inverted
      // and is put right before its size is checked.
      if (EditEngine().ResizeMayCross) outline = StraightenedOutline(outline);
      // Never an empty object, whichever engine.
      outline.setWidth(std::max(outline.width(), 1));
      outline.setHeight(std::max(outline.height(), 1));
      object->Refresh(outline);
      FLabel.SetModified(true);
    }
    object->SetSelectedLook(FSelected.contains(object), FSelected.size() > 1);
  }
  FMainForm->UpdateMenuItems(this);
}

// ---- Print order ----

void TMDIChild::EditBringToFrontItemClick() {
  // Walks a copy of the selection and sends each object to the end in turn, so the selected ones
  // finish last in selection order: A, B, C, D with B and A selected becomes C, D, B, A.
  for (TThermalObject* object : QList<TThermalObject*>(FSelected)) {
    std::unique_ptr<IThObjectModel> model = FLabel.TakeModel(object->ObiektModel());
    FLabel.AddModel(std::move(model));
    FObjects.erase(std::find(FObjects.begin(), FObjects.end(), object));
    FObjects.push_back(object);
    object->raise();
  }
  FLabel.SetModified(true);
}

void TMDIChild::EditSendToBackItemClick() {
  // The selection first, in selection order, then every other object in its former order.
  std::vector<TThermalObject*> order(FSelected.begin(), FSelected.end());
  for (TThermalObject* object : FObjects)
    if (!FSelected.contains(object)) order.push_back(object);
  std::vector<std::unique_ptr<IThObjectModel>> models;
  // Every model is taken out before the first is added back, so the label's list is rebuilt wholly
  // in the new order.
  for (TThermalObject* object : order) models.push_back(FLabel.TakeModel(object->ObiektModel()));
  for (auto& model : models) FLabel.AddModel(std::move(model));
  FObjects = order;
  // Each lower call puts its widget beneath all others, so the selection is walked backwards: with
  // B and D selected, D goes down first and B then ends below it, matching FObjects.
  for (auto it = FSelected.rbegin(); it != FSelected.rend(); ++it) (*it)->lower();
  FLabel.SetModified(true);
}

// ---- Print order by object ----

bool TMDIChild::SetObjectOrder(const std::vector<TThermalObject*>& order) {
  // The new order must hold exactly the objects now on the surface, each once. Sorted copies are
  // compared to check this, and a refused order returns false with nothing changed.
  if (order.size() != FObjects.size()) return false;
  std::vector<TThermalObject*> sorted = order, current = FObjects;
  std::sort(sorted.begin(), sorted.end());
  std::sort(current.begin(), current.end());
  if (sorted != current || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
  // An unchanged order counts as success but does not mark the label as modified.
  if (order == FObjects) return true;
  std::vector<std::unique_ptr<IThObjectModel>> models;
  for (TThermalObject* object : order) models.push_back(FLabel.TakeModel(object->ObiektModel()));
  for (auto& model : models) FLabel.AddModel(std::move(model));
  FObjects = order;
  // Raising in list order leaves the last object on top, as in FObjects.
  for (TThermalObject* object : order) object->raise();
  FLabel.SetModified(true);
  FMainForm->UpdateMenuItems(this);
  return true;
}
