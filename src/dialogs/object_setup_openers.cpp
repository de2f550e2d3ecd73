#include "dialogs/object_setup_openers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/date_time_setup_dialog.h"
#include "dialogs/shape_setup_dialogs.h"
#include "document/thermal_label.h"
#include "model/ob_model_text_intf.h"
#include "printers/thermal_printer.h"
#include "model/ob_model_rectangle_intf.h"

namespace {

// The pointer shows the arrow while a dialog is up and comes back as it was.
class TDefaultCursor {
 public:
  TDefaultCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~TDefaultCursor() { QApplication::restoreOverrideCursor(); }
  TDefaultCursor(const TDefaultCursor&) = delete;
  TDefaultCursor& operator=(const TDefaultCursor&) = delete;
};

// Rectangles and lines: a fresh dialog per call.
template <typename Dialog>
bool SetupShape(const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  if (!object) return false;
  auto* rectangle = dynamic_cast<IObModelRectangle*>(object->ObiektModel());
  const TDefaultCursor cursor;
  Dialog dialog(context.Owner);
  dialog.LabelFacts = SetupLabelFactsOf(context.Window);
  dialog.ELeftMM = object->GetLeftMM();
  dialog.ETopMM = object->GetTopMM();
  dialog.EWidthMM = object->GetWidthMM();
  dialog.EHeightMM = object->GetHeightMM();
  dialog.EColor = object->GetColor();
  if (rectangle) dialog.ELineSizeMM = rectangle->GetLineSizeMM();
  dialog.InvisibleCBox->setChecked(object->GetInvisible());
  if (dialog.exec() != QDialog::Accepted) return false;
  // A line keeps the border it has: its dialog shows none.
  if (rectangle && dialog.LineSizeEdit) rectangle->SetLineSizeMM(dialog.ELineSizeMM);
  object->SetColor(dialog.EColor);
  object->SetBoundsMM(dialog.ELeftMM, dialog.ETopMM, dialog.EWidthMM, dialog.EHeightMM);
  object->SetInvisible(dialog.InvisibleCBox->isChecked());
  object->ObiektModel()->SetModified(true);
  return true;
}

// A date/time text: the printer's format string, font, size, turn, position and size.
bool SetupDateTime(const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  auto* text = object ? dynamic_cast<IObModelText*>(object->ObiektModel()) : nullptr;
  if (!text) return false;
  const TDefaultCursor cursor;
  TDateTimeSetupDlg dialog(context.Owner);
  dialog.LabelFacts = SetupLabelFactsOf(context.Window);
  if (context.Window) {
    if (TThermalPrinter* printer = context.Window->ThermalLabel().ThPrinter()) {
      dialog.PrinterModel = printer->Model();
      dialog.PrinterDPI = printer->DPIType();
      dialog.Printer = printer;
    }
  }
  dialog.FLeftMM = object->GetLeftMM();
  dialog.FTopMM = object->GetTopMM();
  dialog.FWidthMM = object->GetWidthMM();
  dialog.FHeightMM = object->GetHeightMM();
  dialog.TextEdit->setText(object->GetText());
  dialog.EOrientation = object->GetOrientation();
  dialog.EFont = text->GetPrinterFont();
  dialog.ESize = text->GetFontHeight();
  dialog.EReversed = object->GetReversed();
  dialog.ESlashZero = text->GetSlashZero();
  if (dialog.exec() != QDialog::Accepted) return false;
  object->SetOrientation(dialog.EOrientation);
  text->SetPrinterFont(dialog.EFont);
  text->SetFontHeight(dialog.ESize);
  object->SetReversed(dialog.EReversed);
  text->SetSlashZero(dialog.ESlashZero);
  object->SetBoundsMM(dialog.FLeftMM, dialog.FTopMM, dialog.FWidthMM, dialog.FHeightMM);
  object->SetText(dialog.TextEdit->text());
  object->ObiektModel()->SetModified(true);
  return true;
}

}  // namespace

TSetupLabelFacts SetupLabelFactsOf(const TMDIChild* window) {
  TSetupLabelFacts facts;
  if (!window) return facts;
  facts.WidthMM = window->WidthMM();
  facts.HeightMM = window->HeightMM();
  facts.ColorSupport = window->ColorSupport();
  return facts;
}

void RegisterObjectSetupDialogs(TDesignerDialogs& dialogs) {
  dialogs.RegisterObjectSetup(TObjectSetupKind::Rectangle, SetupShape<TRectangleSetupDlg>);
  dialogs.RegisterObjectSetup(TObjectSetupKind::Line, SetupShape<TLineSetupDlg>);
  dialogs.RegisterObjectSetup(TObjectSetupKind::DateTime, SetupDateTime);
}
