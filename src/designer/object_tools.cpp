/*
 * Turns a drawing tool and a rectangle of surface pixels into a new label object. The tool's model
 * is made, placed in tenths of a millimetre, wrapped in a surface object and, where the kind calls
 * for it, offered to a property dialog. Only an accepted object is inserted into the window,
 * selected and entered in the undo list. Until the insertion a local pointer owns the model, so
 * every earlier way out frees it.
 */
#include "designer/object_tools.h"

#include <QApplication>
#include <QGuiApplication>

#include "app/language.h"
#include "app/my_application.h"
#include "base/delphi_rtl.h"
#include "designer/designer_dialogs.h"
#include "designer/edit_geometry.h"
#include "designer/mdi_child.h"
#include "designer/object_factory.h"
#include "designer/thermal_object.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/obiekt_model_fabryka.h"

std::unique_ptr<IThObjectModel> NewToolModel(TDrawingTool tool, IModelLabel* label, const QString& fileName) {
  TModelCreateArgs args;
  args.ThLabel = label;
  args.FileName = fileName;
  const auto make = [&](const char* iid) {
    return TObiektModelFabryka::ObModelFactory(QString::fromLatin1(iid), args);
  };
  std::unique_ptr<IThObjectModel> model;
  switch (tool) {
    case dtRect:
      return make(IObModelRectangle::IID);
    case dtLine:
      return make(IObModelLine::IID);
    case dtTextTT:
      return make(IObModelTextTT::IID);
    case dtText:
    case dtNumerator:
      // Both are counter models; only a counter counts.
      model = make(IObModelNumerator::IID);
      if (model) model->SetIsCounter(tool == dtNumerator);
      return model;
    case dtDateTime:
      return make(IObModelDateTimeTxt::IID);
    case dtBarCode:
      return make(IObModelBarCode::IID);
    case dtBitmap:
      return make(IObModelBitmapPicture::IID);
    default:
      return nullptr;
  }
}

void PlaceNewModel(IThObjectModel& model, const QRect& r, double pixelsPerMM) {
  // At 8 pixels per millimetre, 20 pixels give 25 tenths, and 10 pixels give 12.5, which rounds to
  // 12.
  const auto tenths = [pixelsPerMM](int pixels) { return static_cast<int>(Delphi::Round(pixels * 10 / pixelsPerMM)); };
  // Width and height are judged separately: a band 80 pixels wide and 0 high sets the width and
  // leaves the model's own height.
  const int width = r.width() > 0 ? tenths(r.width()) : model.GetWidthMM();
  const int height = r.height() > 0 ? tenths(r.height()) : model.GetHeightMM();
  model.SetBoundsMM(tenths(r.left()), tenths(r.top()), width, height);
}

// ---- The label window's side ----

std::unique_ptr<IThObjectModel> TMDIChild::NewDrawnModel(TDrawingTool tool, const QRect& band) {
  QString fileName;
  // The picture is chosen before a model is made, so cancelling the file dialog leaves nothing to
  // undo.
  if (tool == dtBitmap) {
    TFileDialogRequest request;
    request.Caption = GetLangText("strOpen");
    request.Filters = {GetLangText("strPictureFiles") + QStringLiteral(" (*.bmp *.jpg *.jpeg *.gif *.png)")};
    if (TMyApplication* settings = MyApplication())
      request.Folder = settings->GetDefaultGraphicsPath(FLabel.FileName());
    const QStringList files = Dialogs().ChooseFilesToOpen(this, request);
    if (files.isEmpty()) return nullptr;
    fileName = files.front();
  }
  std::unique_ptr<IThObjectModel> model;
  {
    // A picture may take a moment to read.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors are stacked, so the one set above needs exactly one restore. The destructor
    // does it also when making the model throws.
    struct TRestoreCursor {
      ~TRestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    model = NewToolModel(tool, &FLabel, fileName);
  }
  if (!model) return nullptr;
  if (auto* picture = ModelAs<IObModelBitmapPicture>(model.get())) {
    // A picture without pixels makes no object, and says nothing.
    const QImage image = picture->GetOrgBitmap();
    if (image.width() <= 0 || image.height() <= 0) return nullptr;
  }
  // For a rectangle or line the band is first adjusted by DrawnShapeRect, from the zoom and the
  // label's size in pixels; the other tools use the band as drawn.
  const QRect r =
      tool == dtRect || tool == dtLine ? DrawnShapeRect(band, FLabel.FZoom, QSize(WidthPix(), HeightPix())) : band;
  model->SetSide(FLabel.Side());
  PlaceNewModel(*model, r, PixelsPerMM());
  return model;
}

TThermalObject* TMDIChild::AddDrawnObject(TDrawingTool tool, const QRect& band) {
  std::unique_ptr<IThObjectModel> owned = NewDrawnModel(tool, band);
  if (!owned) return nullptr;
  IThObjectModel* model = owned.get();
  TThermalObject* object = TObiektFabryka::ObFactory(model, this, PaintBoxPanel());
  if (!object) return nullptr;
  // The surface owns the object from here; a refused one is deleted below.
  object->SetObjectName(CreateObjectName());
  object->SetHint();
  object->RefreshAfterSetBoundsMM();
  // Set only while the property dialog may run. Both the error path and the normal path clear it,
  // so it does not carry over to the next object.
  if (tool == dtTextTT) FMainForm->NewTextTTCreated = true;
  // The kind's dialog decides; a kind without a registered dialog keeps its defaults.
  bool accepted = true;
  if (!ToolNeedsNoSetup(tool) && Dialogs().HasObjectSetup(object)) {
    try {
      accepted = object->Setup(false);
    } catch (...) {
      // The flag is cleared and the object deleted before the error goes on. The model is freed
      // afterwards, while the stack unwinds, so the object never outlives the model it was made
      // from.
      FMainForm->NewTextTTCreated = false;
      delete object;
      throw;
    }
  }
  FMainForm->NewTextTTCreated = false;
  if (!accepted) {
    delete object;
    return nullptr;
  }
  // Reached only after acceptance, so a refused object gets no ID here and leaves no undo entry.
  FLabel.SetObjectID(*model);
  InsertObject(object, std::move(owned));
  object->show();
  // The old selection is dropped here only with fast frames; the new object is added to the
  // selection in both cases.
  if (FastFrames()) DeselectAll();
  AddToSelected(object, true);
  FUndoList->AddInsert(object);
  WarnWhenPastTheLabel(*object);
  return object;
}
