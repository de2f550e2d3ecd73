#include "designer/designer_dialogs.h"

#include <QFileDialog>

#include "app/ui/guarded_application.h"
#include "app/ui/input_boxes.h"
#include "app/ui/message_box_handler.h"

TModalResult TDesignerDialogs::MessageBox(QWidget* owner, const TMessageBoxRequest& request) {
  return ExecMessageBox(owner, request);
}

void TDesignerDialogs::ShowCurrentError(QWidget* owner) { ShowCurrentException(owner); }

namespace {

void PrepareFileDialog(QFileDialog& dialog, const TFileDialogRequest& request) {
  dialog.setWindowTitle(request.Caption);
  dialog.setNameFilters(request.Filters);
  if (request.FilterIndex >= 0 && request.FilterIndex < request.Filters.size())
    dialog.selectNameFilter(request.Filters.at(request.FilterIndex));
  if (!request.Folder.isEmpty()) dialog.setDirectory(request.Folder);
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
  if (!request.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.DefaultSuffix);
}

// "vlx" of "Label files (*.vlx *.xml)"; empty when the first pattern names no suffix.
QString FirstSuffixOf(const QString& filter) {
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  const QString patterns = open < 0 ? filter : filter.mid(open + 1).chopped(filter.endsWith(QLatin1Char(')')) ? 1 : 0);
  const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  return first.startsWith(QLatin1String("*.")) && !first.mid(2).contains(QLatin1Char('*')) ? first.mid(2) : QString();
}

}  // namespace

QStringList TDesignerDialogs::ChooseFilesToOpen(QWidget* owner, const TFileDialogRequest& request) {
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
      if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return TSaveFileChoice{dialog.selectedFiles().first(),
                         static_cast<int>(request.Filters.indexOf(dialog.selectedNameFilter()))};
}

std::optional<QString> TDesignerDialogs::InputQuery(QWidget* owner, const QString& caption, const QString& prompt,
                                                    const QString& value) {
  QString text = value;
  if (!InputQueryDlg(caption, prompt, text, -1, -1, 0, false, owner)) return std::nullopt;
  return text;
}

void TDesignerDialogs::Register(TDesignerDialog kind, TDesignerDialogRunner runner) {
  FRunners[kind] = std::move(runner);
}

bool TDesignerDialogs::Has(TDesignerDialog kind) const { return FRunners.count(kind) != 0; }

bool TDesignerDialogs::Run(TDesignerDialog kind, const TDesignerDialogContext& context) {
  const auto found = FRunners.find(kind);
  if (found == FRunners.end()) return false;
  return found->second(context);
}
