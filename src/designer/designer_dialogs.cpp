/*
 * Answers the designer's questions, either with standard dialogs or by passing them to callbacks
 * installed beforehand. Simple questions open a dialog and turn a cancel into an empty result.
 * Larger dialogs are looked up in maps by kind, and ObjectSetup takes a second lookup by the kind
 * of the object's model. Registration has to come before the matching Run, since a kind without a
 * runner just yields false.
 */
#include "designer/designer_dialogs.h"

#include <QFileDialog>

#include "app/ui/guarded_application.h"
#include "app/ui/input_boxes.h"
#include "app/ui/message_box_handler.h"
#include "designer/database_field_choice.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "document/data_sources/label_data_set.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"

TModalResult TDesignerDialogs::MessageBox(QWidget* owner, const TMessageBoxRequest& request) {
  return ExecMessageBox(owner, request);
}

void TDesignerDialogs::ShowCurrentError(QWidget* owner) { ShowCurrentException(owner); }

std::optional<QString> TDesignerDialogs::SelectDatabaseField(QWidget* owner, TMDIChild* window, const QString& field) {
  // An installed chooser replaces the whole question, including the checks for a window and an
  // open table below.
  if (FFieldChooser) return FFieldChooser(owner, window, field);
  if (!window || !window->ThermalLabel().TableActive()) return std::nullopt;
  TLabelDataSet* table = window->ThermalLabel().Database().Table();
  if (!table) return std::nullopt;
  return AskDatabaseField(owner, table->FieldNames(), field);
}

bool TDesignerDialogs::EditDatabaseFieldLink(QWidget* owner, TMDIChild* window, TDatabaseFieldLink& link) {
  if (FFieldLinkEditor) return FFieldLinkEditor(owner, window, link);
  // Going through the virtual SelectDatabaseField means that an installed chooser or an overriding
  // class also serves this edit. On cancel the link is left untouched.
  const std::optional<QString> field = SelectDatabaseField(owner, window, link.Field);
  if (!field) return false;
  link.Field = *field;
  return true;
}

namespace {

// Setup shared by the open and save dialogs. Empty request values are skipped, so the dialog keeps
// its own defaults for them.
void PrepareFileDialog(QFileDialog& dialog, const TFileDialogRequest& request) {
  dialog.setWindowTitle(request.Caption);
  dialog.setNameFilters(request.Filters);
  // The filters must be set before one is selected, and an index outside the list leaves the
  // dialog's own choice in place.
  if (request.FilterIndex >= 0 && request.FilterIndex < request.Filters.size())
    dialog.selectNameFilter(request.Filters.at(request.FilterIndex));
  if (!request.Folder.isEmpty()) dialog.setDirectory(request.Folder);
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
  if (!request.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.DefaultSuffix);
}

// "vlx" of "Label files (*.vlx *.xml)"; empty when the first pattern names no suffix.
QString FirstSuffixOf(const QString& filter) {
  // The last parenthesis is taken, so one inside the description does no harm: "Pictures (old)
  // (*.png *.jpg)" still yields "png".
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  const QString patterns = open < 0 ? filter : filter.mid(open + 1).chopped(filter.endsWith(QLatin1Char(')')) ? 1 : 0);
  const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  // Wildcards give no usable suffix: "*" fails the "*." test, and "*.*" leaves "*" after the first
  // two characters, so both return an empty string.
  return first.startsWith(QLatin1String("*.")) && !first.mid(2).contains(QLatin1Char('*')) ? first.mid(2) : QString();
}

}  // namespace

QStringList TDesignerDialogs::ChooseFilesToOpen(QWidget* owner, const TFileDialogRequest& request) {
  // With nobody to answer, a modal dialog would block forever, so the result is the same as for a
  // cancel.
  if (IsNonInteractive()) return {};
  QFileDialog dialog(owner);
  PrepareFileDialog(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

std::optional<TSaveFileChoice> TDesignerDialogs::ChooseFileToSave(QWidget* owner, const TFileDialogRequest& request) {
  if (IsNonInteractive()) return std::nullopt;
  QFileDialog dialog(owner);
  PrepareFileDialog(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The default suffix follows the filter the user picks, so a name typed without one gets
  // that kind, and the dialog's question about replacing a file asks about that file.
  if (!request.DefaultSuffix.isEmpty())
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
      const QString suffix = FirstSuffixOf(filter);
      // A filter without a definite suffix, such as "All files (*)", keeps the suffix that was set
      // before.
      if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The filter index is found by comparing text, so two identical filters would both report the
  // first one's position, and a filter not in the request gives -1.
  return TSaveFileChoice{dialog.selectedFiles().first(),
                         static_cast<int>(request.Filters.indexOf(dialog.selectedNameFilter()))};
}

std::optional<QString> TDesignerDialogs::InputQuery(QWidget* owner, const QString& caption, const QString& prompt,
                                                    const QString& value) {
  // The dialog edits a copy, so the caller's value stays as it was when the input is cancelled.
  QString text = value;
  if (!InputQueryDlg(caption, prompt, text, -1, -1, 0, false, owner)) return std::nullopt;
  return text;
}

void TDesignerDialogs::Register(TDesignerDialog kind, TDesignerDialogRunner runner) {
  // Registering a kind again replaces its earlier runner.
  FRunners[kind] = std::move(runner);
}

bool TDesignerDialogs::Has(TDesignerDialog kind) const {
  // One registered object kind is enough here, so Run can still return false for an object of
  // another kind; HasObjectSetup answers for a particular object.
  if (kind == TDesignerDialog::ObjectSetup && !FObjectSetupRunners.empty()) return true;
  return FRunners.count(kind) != 0;
}

bool TDesignerDialogs::Run(TDesignerDialog kind, const TDesignerDialogContext& context) {
  if (kind == TDesignerDialog::ObjectSetup) {
    const TDesignerDialogRunner* runner = ObjectSetupRunner(context.Object);
    // False stands both for a missing runner and for a dialog the user did not confirm.
    return runner && (*runner)(context);
  }
  const auto found = FRunners.find(kind);
  if (found == FRunners.end()) return false;
  return found->second(context);
}

TObjectSetupKind ObjectSetupKindOf(const IThObjectModel* model) {
  // The interfaces nest (a line is a rectangle, a date field and a counter are printer-font
  // texts), so the narrower kind is asked first.
  auto* m = const_cast<IThObjectModel*>(model);
  if (!m) return TObjectSetupKind::None;
  if (ModelAs<IObModelLine>(m)) return TObjectSetupKind::Line;
  if (ModelAs<IObModelRectangle>(m)) return TObjectSetupKind::Rectangle;
  if (ModelAs<IObModelTextTT>(m)) return TObjectSetupKind::TextTT;
  if (ModelAs<IObModelBarCode>(m)) return TObjectSetupKind::Barcode;
  if (auto* picture = ModelAs<IObModelBitmapPicture>(m))
    return picture->GetIsPictogram() ? TObjectSetupKind::Pictogram : TObjectSetupKind::Picture;
  if (ModelAs<IObModelDateTimeTxt>(m)) return TObjectSetupKind::DateTime;
  if (ModelAs<IObModelText>(m)) return TObjectSetupKind::Text;
  return TObjectSetupKind::None;
}

void TDesignerDialogs::RegisterLabelOptionsPage(TLabelOptionsPageFactory factory) {
  // Empty factories are dropped, so whoever walks the list can call each entry without testing it.
  if (factory) FLabelOptionsPages.push_back(std::move(factory));
}

bool TDesignerDialogs::EditSaveToLogSettings(QWidget* owner, TMDIChild* window, TSaveToLogSettings& settings,
                                             bool labelMode) {
  return FSaveToLogEditor ? FSaveToLogEditor(owner, window, settings, labelMode) : false;
}

void TDesignerDialogs::RegisterObjectSetup(TObjectSetupKind kind, TDesignerDialogRunner runner) {
  // None is refused because it also stands for a missing or unknown model, which must not get a
  // dialog of its own kind.
  if (kind == TObjectSetupKind::None) return;
  FObjectSetupRunners[kind] = std::move(runner);
}

// Looks for a runner of the object's own kind first, then for the general ObjectSetup one. The
// pointer refers into a map entry: adding other entries leaves it valid, but registering the same
// kind again changes the runner behind it.
const TDesignerDialogRunner* TDesignerDialogs::ObjectSetupRunner(const TThermalObject* object) const {
  if (!object) return nullptr;
  const auto own = FObjectSetupRunners.find(ObjectSetupKindOf(object->ObiektModel()));
  if (own != FObjectSetupRunners.end()) return &own->second;
  const auto every = FRunners.find(TDesignerDialog::ObjectSetup);
  return every != FRunners.end() ? &every->second : nullptr;
}

bool TDesignerDialogs::HasObjectSetup(const TThermalObject* object) const {
  return ObjectSetupRunner(object) != nullptr;
}
