/*
 * Connects two commands of the main window to weighing and to printing a summary label from the
 * active label's sums. The summary print depends on its order: the weighed window is remembered
 * before the summary file is opened, because the open changes the active window, and its sums are
 * cleared only after a print that succeeded.
 */
#include "designer/scale_shortcuts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "document/scales/summary_label.h"
#include "document/scales/weighing_command.h"
#include "document/thermal_label.h"

void InstallScaleShortcuts(TMainForm& mainForm) {
  QObject::connect(mainForm.Action(QStringLiteral("WeighingAction")), &QAction::triggered, &mainForm,
                   [&mainForm] { WeighingActionExecute(mainForm); });
  QObject::connect(mainForm.Action(QStringLiteral("PrintSummaryLabelAction")), &QAction::triggered, &mainForm,
                   [&mainForm] { PrintSummaryLabelActionExecute(mainForm); });
}

void WeighingActionExecute(TMainForm& mainForm) {
  TMDIChild* window = mainForm.ActiveLabel();
  if (!window) return;
  mainForm.Guarded([window] { WeighOnScale(window->ThermalLabel()); });
}

QString SummaryLabelFile(const TMyIniFile* ini, const QString& defaultLabelsFolder) {
  const QString stored =
      ini ? ini->ReadString(QStringLiteral("Scales"), QStringLiteral("SummaryLabel"), QStringLiteral("zbiorcza.vlt"))
          : QStringLiteral("zbiorcza.vlt");
  // The stored value is tried as a path first; a relative one is resolved against the current
  // directory.
  if (!stored.isEmpty() && QFileInfo(stored).isFile()) return stored;
  if (defaultLabelsFolder.isEmpty() || stored.isEmpty()) return {};
  // Only the file name is carried over: a stored C:/old/sum.vlt is looked for as sum.vlt in the
  // labels folder.
  const QString inFolder = QDir(defaultLabelsFolder).filePath(QFileInfo(stored).fileName());
  return QFileInfo(inFolder).isFile() ? inFolder : QString();
}

bool PrintSummaryLabelActionExecute(TMainForm& mainForm) {
  TMDIChild* weighed = mainForm.ActiveLabel();
  if (!weighed) return false;
  const QString labelsFolder = MyApplication() ? MyApplication()->GetDefaultLabelsPath() : QString();
  const QString file = SummaryLabelFile(mainForm.GetIniFile(), labelsFolder);
  if (file.isEmpty()) return false;
  bool opened = false;
  mainForm.Guarded([&] { opened = mainForm.OpenLabel(file); });
  // A summary label already open in a window of its own is activated by the open: it prints
  // and stays open.
  TMDIChild* summary = mainForm.ActiveLabel();
  // If the weighed label is still the active one, there is no separate summary window, and going
  // on would print the weighed label as its own summary.
  if (!summary || summary == weighed) return false;
  bool printed = false;
  mainForm.Guarded([&] {
    PrintSummaryLabel(summary->ThermalLabel(), TWeighingSums::Of(weighed->ThermalLabel()));
    // Reached only when the print raised no error, since Guarded takes the errors and the code
    // after it runs either way.
    printed = true;
  });
  // A window opened here is closed after a failed print too, so it does not stay behind.
  if (opened) {
    summary->SetModified(false);
    for (QMdiSubWindow* sub : mainForm.MdiArea()->subWindowList())
      if (sub->widget() == summary) sub->close();
  }
  // After a failed print the sums stay, so the command can be repeated.
  if (printed) TWeighingSums::Clear(weighed->ThermalLabel());
  return printed;
}
