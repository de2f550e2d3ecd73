/*
 * Runs the property dialogs of pictures and pictograms on the object named in the context. For a
 * picture, the current state is copied into the dialog's fields, the dialog runs with callbacks
 * for its field, file and dithering questions, and after OK the fields are copied back, then the
 * picture is fetched or loaded, then the bounds are set. For a pictogram, the dialog works on the
 * model itself, and only the bounds of its first part and a refresh remain to be done here.
 */
#include "dialogs/picture_setup_opener.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>

#include "app/language.h"
#include "app/my_application.h"
#include "designer/bitmap_picture_object.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/bitmap_dithering_form.h"
#include "dialogs/bitmap_setup_dialog.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ui/pictogram_dialog.h"

namespace {

bool SetupPicture(TDesignerDialogs& dialogs, const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  IThObjectModel* model = object ? object->ObiektModel() : nullptr;
  auto* picture = ModelAs<IObModelBitmapPicture>(model);
  if (!picture) return false;
  TMDIChild* window = context.Window;
  TBitmapSetupDlg dialog(context.Owner);
  QWidget* owner = &dialog;
  if (window) {
    // A resolution of zero or less is replaced by 8 dots per mm, about 203 dots per inch. Without
    // a window the dialog keeps its own default.
    dialog.DotsPerMM = window->DotsPerMM() > 0 ? window->DotsPerMM() : 8.0;
    dialog.TableActive = window->ThermalLabel().TableActive();
    if (dialog.TableActive)
      dialog.SelectField = [&dialogs, window, owner](const QString& field) {
        return dialogs.SelectDatabaseField(owner, window, field);
      };
  }
  const QString labelFile = window ? window->ThermalLabel().FileName() : QString();
  // The callbacks hold references and pointers to the dialog and the registry, so they may only be
  // called while this function runs. The label's file name is captured by value.
  dialog.ChooseFile = [&dialogs, owner, labelFile](const QString& current) {
    TFileDialogRequest request;
    request.Caption = GetLangText("strOpen");
    request.Filters = {GetLangText("strPictureFile") + QStringLiteral(" (*.bmp *.jpg *.jpeg *.gif *.png)")};
    request.FileName = current;
    // The question starts in the folder of the current file: "/a/b/logo.png" gives "/a/b". With no
    // current file it is the graphics folder for this label, and with no application object it is
    // left empty.
    request.Folder = !current.isEmpty()           ? QFileInfo(current).path()
                     : MyApplication() != nullptr ? MyApplication()->GetDefaultGraphicsPath(labelFile)
                                                  : QString();
    const QStringList files = dialogs.ChooseFilesToOpen(owner, request);
    // Only the first file counts, and an empty string means that none was chosen.
    return files.isEmpty() ? QString() : files.first();
  };
  // The dialog is captured by reference so that the chooser gets the pixel format set at the time
  // of the call, not the one the dialog opened with.
  dialog.ChooseDithering = [&dialog, owner](const QImage& image, TDitherMode current) {
    return ChooseBitmapDithering(image, dialog.EPixelFormat, owner, current);
  };
  dialog.EObjectName = object->ObjectName();
  dialog.ELeftMM = object->GetLeftMM();
  dialog.ETopMM = object->GetTopMM();
  dialog.EWidthMM = object->GetWidthMM();
  dialog.EHeightMM = object->GetHeightMM();
  const QImage bitmap = model->GetFBitmap();
  dialog.EOrgWidth = bitmap.width();
  dialog.EOrgHeight = bitmap.height();
  dialog.EOrgBitmap = picture->GetOrgBitmap();
  dialog.EOrientation = model->GetOrientation();
  dialog.EKeepAspectRatio = picture->GetKeepAspectRatio();
  dialog.EFitGraphicsToField = picture->GetFitGraphicsToField();
  dialog.EFitFieldToGraphics = picture->GetFitFieldToGraphics();
  dialog.EGraphicsAnchor = picture->GetGraphicsAnchor();
  dialog.EBitmapFilename = picture->GetBitmapFilename();
  dialog.EPixelFormat = picture->GetPixelFormat();
  dialog.EDithering = picture->GetDithering();
  dialog.EField = model->GetField();
  dialog.EReversed = model->GetReversed();
  dialog.EInternalStore = picture->GetInternalStore();
  dialog.EMirror = model->GetMirror();
  dialog.EScaleX = picture->GetScaleX();
  dialog.EScaleY = picture->GetScaleY();
  dialog.EConstant = model->GetConstant();
  dialog.EConstantBitmapNameFromComponent = model->GetConstantBitmapNameFromComponent();
  dialog.InvisibleCBox->setChecked(model->GetInvisible());
  // Lays an arrow over any override cursor already set, such as a wait cursor, while the user
  // works in the dialog. Override cursors form a stack, so the restore after exec brings the
  // earlier one back.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = dialog.exec();
  QApplication::restoreOverrideCursor();
  // Nothing has been written back to the object yet, so leaving here on Cancel discards the
  // dialog's fields.
  if (result != QDialog::Accepted) return false;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Its destructor takes the wait cursor off again however the function is left, also when a
  // setter or the loading of the picture throws.
  struct TRestore {
    ~TRestore() { QApplication::restoreOverrideCursor(); }
  } restore;
  model->SetConstant(dialog.EConstant);
  model->SetConstantBitmapNameFromComponent(dialog.EConstantBitmapNameFromComponent);
  object->SetObjectName(dialog.EObjectName);
  model->SetInvisible(dialog.InvisibleCBox->isChecked());
  model->SetOrientation(dialog.EOrientation);
  picture->SetKeepAspectRatio(dialog.EKeepAspectRatio);
  picture->SetFitGraphicsToField(dialog.EFitGraphicsToField);
  picture->SetFitFieldToGraphics(dialog.EFitFieldToGraphics);
  picture->SetGraphicsAnchor(dialog.EGraphicsAnchor);
  model->SetField(dialog.EField);
  picture->SetInternalStore(dialog.EInternalStore);
  picture->SetScaleX(dialog.EScaleX);
  picture->SetScaleY(dialog.EScaleY);
  model->SetMirror(dialog.EMirror);
  model->SetReversed(dialog.EReversed);
  picture->SetPixelFormat(dialog.EPixelFormat);
  picture->SetDithering(dialog.EDithering);
  // Comes after the setters, so the fetch or load finds the new settings in place. With no field
  // and no newly loaded file, neither branch runs and the stored file name stays as it was.
  if (!dialog.EField.isEmpty()) {
    // The field's picture wins over a file chosen meanwhile.
    object->UpdateDatabaseValue();
  } else if (dialog.ENewBitmapLoaded) {
    picture->SetBitmapFilename(dialog.EBitmapFilename);
    picture->ChangeGraphics(dialog.EBitmapFilename);
  }
  // Set after the picture is in place, so the bounds from the dialog are the last ones applied.
  object->SetBoundsMM(dialog.ELeftMM, dialog.ETopMM, dialog.EWidthMM, dialog.EHeightMM);
  model->SetModified(true);
  object->update();
  return true;
}

bool SetupPictogram(const TDesignerDialogContext& context) {
  auto* object = qobject_cast<TBitmapPicture*>(context.Object);
  IObModelBitmapPicture* pictogram = object ? object->PictureModel() : nullptr;
  if (!pictogram) return false;
  // An existing pictogram may be the border of a symbol: its dialog then offers no symbol to
  // turn it into (a new pictogram is always a symbol and asks with false).
  if (!EditPictogramObject(true, *pictogram, context.Owner)) return false;
  // The parts are given as object IDs, which the window resolves. With IDs 12 and 13, only 12
  // takes the pictogram's bounds; with no parts, no window or an unknown ID, this step is skipped.
  const QList<int> parts = pictogram->GetPictogramChild();
  if (!parts.isEmpty() && context.Window)
    if (TThermalObject* part = context.Window->GetObjectByID(parts.first()))
      part->SetBoundsMM(pictogram->GetLeftMM(), pictogram->GetTopMM(), pictogram->GetWidthMM(),
                        pictogram->GetHeightMM());
  object->RefreshAfterSetBoundsMM();
  return false;
}

}  // namespace

// SetupPicture also needs the registry for its file and field questions, so a lambda passes it
// along. The lambda refers to the registry it is registered with, while SetupPictogram needs only
// the context and is registered directly.
void RegisterPictureSetupDialogs(TDesignerDialogs& dialogs) {
  dialogs.RegisterObjectSetup(TObjectSetupKind::Picture, [&dialogs](const TDesignerDialogContext& context) {
    return SetupPicture(dialogs, context);
  });
  dialogs.RegisterObjectSetup(TObjectSetupKind::Pictogram, SetupPictogram);
}
