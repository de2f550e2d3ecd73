// Files dropped on a label window: pictures become picture objects where they were dropped,
// databases bind the label, labels open in windows of their own.
#include <QGuiApplication>
#include <exception>

#include "app/global_tables.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/object_factory.h"
#include "designer/object_tools.h"
#include "designer/thermal_object.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "model/ob_model_bitmap_picture_intf.h"

TThermalObject* TMDIChild::InsertDroppedPicture(const QString& file, const QPoint& surfacePoint) {
  std::unique_ptr<IThObjectModel> owned;
  {
    // A picture may take a moment to read.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestoreCursor {
      ~TRestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    try {
      owned = NewToolModel(dtBitmap, &FLabel, file);
    } catch (const std::exception&) {
      // Whatever the reader found wrong, to the user the file is no picture it can take.
      throw EMyException(GetLangText("strUnsupportedImageFile"));
    }
  }
  auto* picture = ModelAs<IObModelBitmapPicture>(owned.get());
  if (!picture) return nullptr;
  // The model keeps a file's name only when it could read the picture in it.
  if (picture->GetBitmapFilename().isEmpty()) throw EMyException(GetLangText("strUnsupportedImageFile"));
  const QImage image = picture->GetOrgBitmap();
  if (image.width() <= 0 || image.height() <= 0) return nullptr;
  IThObjectModel* model = owned.get();
  model->SetColorIndex(0);
  model->SetSide(FLabel.Side());
  // The dropped picture's corner where it was let go; its size is the picture's own.
  PlaceNewModel(*model, QRect(surfacePoint, QSize()), PixelsPerMM());
  TThermalObject* object = TObiektFabryka::ObFactory(model, this, PaintBoxPanel());
  if (!object) return nullptr;
  object->SetObjectName(CreateObjectName());
  object->SetHint();
  FLabel.SetObjectID(*model);
  InsertObject(object, std::move(owned));
  object->RefreshAfterSetBoundsMM();
  object->show();
  DeselectAll();
  AddToSelected(object, true);
  FUndoList->AddInsert(object);
  FLabel.SetModified(true);
  // Dropped near the edge, a picture of its own size may reach past the label, as a drawn
  // object may: said, and kept.
  WarnWhenPastTheLabel(*object);
  return object;
}

void TMDIChild::HandleDroppedFiles(const QStringList& files, const QPoint& surfacePoint) {
  static const QStringList DroppedDatabaseExtensions =
      DatabaseExtensions + QStringList{QStringLiteral(".csv"), QStringLiteral(".accdb")};
  for (const QString& file : files) {
    if (HasExtensionIn(file, GraphicExtensions)) {
      try {
        InsertDroppedPicture(file, surfacePoint);
      } catch (const EMyException& error) {
        Dialogs().MessageBox(this, {GetLangText("strWarning"), error.Message(), TMsgIcon::Warning, mbOK, mrOk});
      }
    } else if (HasExtensionIn(file, DroppedDatabaseExtensions)) {
      if (Dialogs().Has(TDesignerDialog::OpenDatabase)) {
        TDesignerDialogContext context{this, this, nullptr};
        context.FileName = file;
        try {
          Dialogs().Run(TDesignerDialog::OpenDatabase, context);
        } catch (const std::exception&) {
          Dialogs().ShowCurrentError(this);
        }
      }
    } else if (HasExtensionIn(file, LabelExtensions)) {
      FMainForm->OpenLabelShowingErrors(file);
    }
  }
  FMainForm->UpdateMenuItems(this);
}
