/*
 * Fills the designer's dialog table with four callbacks, which return false without a label window
 * or when their dialog is not accepted. Otherwise they pass the dialog's answers to the matching
 * function of object_commands, which does the work on the label.
 */
#include "designer/object_command_dialogs.h"

#include "designer/align_dialog.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "designer/move_all_dialog.h"
#include "designer/object_commands.h"
#include "designer/rotate_dialog.h"
#include "model/ui/pictogram_dialog.h"

void RegisterObjectCommandDialogs(TDesignerDialogs& dialogs) {
  dialogs.Register(TDesignerDialog::Align, [](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    TAlignForm form(context.Owner);
    if (form.exec() != QDialog::Accepted) return false;
    // Accepting with nothing selected changes no object but still returns true.
    if (!context.Window->Selected().isEmpty()) AlignSelected(*context.Window, form.Horizontal(), form.Vertical());
    return true;
  });
  dialogs.Register(TDesignerDialog::MoveAll, [](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    TMoveAllDlg form(context.Owner);
    if (form.exec() != QDialog::Accepted) return false;
    MoveAllObjects(*context.Window, form.EHorizontal(), form.EVertical());
    return true;
  });
  dialogs.Register(TDesignerDialog::RotateLabel, [](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    TRotateForm form(context.Owner);
    if (form.exec() != QDialog::Accepted) return false;
    RotateLabel(*context.Window, form.Angle());
    return true;
  });
  dialogs.Register(TDesignerDialog::Pictogram, [](const TDesignerDialogContext& context) {
    if (!context.Window) return false;
    QWidget* owner = context.Owner;
    // The edit callback runs before any object is placed, so when it answers false no pictogram is
    // added and false is passed on.
    return CreatePictogramBitmapPicture(*context.Window, [owner](IObModelBitmapPicture& picture) {
      return EditPictogramObject(false, picture, owner);
    });
  });
}
