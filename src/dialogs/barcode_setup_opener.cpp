#include "dialogs/barcode_setup_opener.h"
#include "dialogs/value_source_hooks.h"

#include <QApplication>
#include <memory>

#include "app/my_application.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/barcode_setup_dialog.h"
#include "dialogs/object_setup_openers.h"
#include "dialogs/value_definition_form.h"
#include "document/formula/art_formula.h"
#include "document/thermal_label.h"
#include "model/obiekt_model_fabryka.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/thermal_printer.h"
#include "app/system_routines.h"

namespace {

// The pointer for the dialog's life, and the hourglass while the answers are copied back.
class TOverrideCursor {
 public:
  explicit TOverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
  ~TOverrideCursor() { QApplication::restoreOverrideCursor(); }
  TOverrideCursor(const TOverrideCursor&) = delete;
  TOverrideCursor& operator=(const TOverrideCursor&) = delete;
};

// Holds the label window's refresh for the copy-back, also when it throws.
class TRefreshLock {
 public:
  explicit TRefreshLock(TMDIChild* window) : FWindow(window) {
    if (FWindow) FWindow->LockRefresh();
  }
  ~TRefreshLock() {
    if (FWindow) FWindow->UnlockRefresh();
  }
  TRefreshLock(const TRefreshLock&) = delete;
  TRefreshLock& operator=(const TRefreshLock&) = delete;

 private:
  TMDIChild* FWindow;
};

bool SetupBarcode(TDesignerDialogs& dialogs, const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  IThObjectModel* model = object ? object->ObiektModel() : nullptr;
  if (!ModelAs<IObModelBarCode>(model)) return false;
  const TOverrideCursor arrow(Qt::ArrowCursor);
  // The working copy: a barcode model of the same label, the object's data copied exactly
  // (no source learns of it).
  TModelCreateArgs args;
  args.ThLabel = model->GetThLabel();
  std::unique_ptr<IThObjectModel> owned = TObiektModelFabryka::ObModelFactory(*model, args);
  auto* copy = ModelAs<IObModelBarCode>(owned.get());
  if (!copy) return false;
  copy->SetExactCopy(true);
  copy->Duplicate(*model);
  copy->SetObjectName(model->GetObjectName());

  TBarCodeSetupDlg dialog(context.Owner);
  dialog.LabelFacts = SetupLabelFactsOf(context.Window);
  dialog.EBarCode = copy;
  dialog.OrgBarCode = model;
  dialog.OrgObjName = model->GetObjectName();
  TMDIChild* window = context.Window;
  if (window) {
    if (TThermalPrinter* printer = window->ThermalLabel().ThPrinter()) dialog.PrinterModel = printer->Model();
    dialog.TableActive = window->ThermalLabel().TableActive();
    dialog.Window = window;
    QWidget* owner = &dialog;
    if (dialog.TableActive) {
      dialog.SelectField = FieldChooserOf(dialogs, window, owner);
      dialog.EditFieldLink = FieldLinkEditorOf(dialogs, window, owner);
    }
    dialog.EditDefinition = DefinitionEditorOf(window, owner);
  }
  if (const TMyApplication* settings = MyApplication()) dialog.VelkaCounterName = settings->VelkaCounter;
  if (dialog.exec() != QDialog::Accepted) return false;

  {
    const TOverrideCursor hourglass(Qt::WaitCursor);
    const TRefreshLock lock(window);
    model->SetExactCopy(true);
    model->Duplicate(*copy);
    model->SetExactCopy(false);
    object->SetObjectName(dialog.EObjectName);
    model->UpdateClientsValues();
    model->SetModified(true);
  }
  if (window) {
    window->UpdateScreen();
    window->RefreshComponents();
  }
  return true;
}

}  // namespace

void RegisterBarcodeSetupDialog(TDesignerDialogs& dialogs) {
  dialogs.RegisterObjectSetup(TObjectSetupKind::Barcode, [&dialogs](const TDesignerDialogContext& context) {
    return SetupBarcode(dialogs, context);
  });
}
