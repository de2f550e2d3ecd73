#include "production/ui/operator_printing.h"

#include <QFileInfo>
#include <optional>
#include <QMdiSubWindow>
#include <vector>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/users/user.h"
#include "base/my_exception.h"
#include "designer/ask_for_values.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_lock_wait.h"
#include "document/label_database.h"
#include "document/print_run/label_file_counters.h"
#include "document/print_run/print_counters.h"
#include "document/thermal_label.h"
#include "production/operator/after_print_program.h"
#include "production/panels/button_label_messages.h"
#include "production/panels/panel_model.h"
#include "production/panels/panel_values.h"
#include "production/ui/del_ask_form.h"
#include "production/ui/operator_waits.h"
#include "printers/ports/printer_port.h"

namespace {

void Warn(TMainForm& mainForm, const QString& text) {
  mainForm.Dialogs().MessageBox(&mainForm, {GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Warning});
}

TPrinterInfoList* DefinedPrinters() {
  TMyApplication* settings = MyApplication();
  return settings ? &settings->DefinedPrintersList : nullptr;
}

// The open window of the file, activated; null when none.
TMDIChild* OpenWindowOf(TMainForm& mainForm, const QString& fileName) {
  if (fileName.isEmpty() || !mainForm.CheckLabelAndActivate(fileName)) return nullptr;
  for (TMDIChild* window : mainForm.LabelWindows())
    if (window->Name().compare(fileName, Qt::CaseInsensitive) == 0) return window;
  return nullptr;
}

// The window of the button's label: an open one, else the file opened from where it is named
// or from the labels folder. Null (after a message naming the button and the file) when there
// is no file or it fails to open.
TMDIChild* ButtonLabelWindow(TMainForm& mainForm, const QString& buttonName, const QString& labelName,
                             bool labelsFolderFirst, bool asTemplate) {
  if (TMDIChild* open = OpenWindowOf(mainForm, labelName)) return open;
  const QString inLabelsFolder =
      MyApplication() ? MyApplication()->DefaultLabelsPath() + QFileInfo(labelName).fileName() : QString();
  QString file;
  for (const QString& candidate :
       labelsFolderFirst ? QStringList{inLabelsFolder, labelName} : QStringList{labelName, inLabelsFolder}) {
    if (TMDIChild* open = OpenWindowOf(mainForm, candidate)) return open;
    if (file.isEmpty() && !candidate.isEmpty() && QFileInfo(candidate).isFile()) file = candidate;
  }
  if (file.isEmpty()) {
    Warn(mainForm, MissingButtonLabelText(buttonName, labelName));
    return nullptr;
  }
  const QList<TMDIChild*> before = mainForm.LabelWindows();
  try {
    mainForm.OpenLabel(file, false, asTemplate, true, false);
  } catch (...) {
    mainForm.Dialogs().ShowCurrentError(&mainForm);
    return nullptr;
  }
  for (TMDIChild* window : mainForm.LabelWindows())
    if (!before.contains(window)) return window;
  return OpenWindowOf(mainForm, file);
}

void CloseOperatorLabelWindow(TMDIChild& window) {
  for (QWidget* w = window.parentWidget(); w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      sub->close();
      return;
    }
}

// Puts the defined printer of that name into the label; false when there is none.
bool SwitchToPrinterNamed(TMDIChild& window, const QString& name) {
  TPrinterInfoList* printers = DefinedPrinters();
  TPrinterInfo* printer = printers ? TPrinterInfo::SearchForPrinter(*printers, name) : nullptr;
  if (!printer) return false;
  window.ThermalPrinterChange(*printer, window.PrinterShift());
  return true;
}

// The button's texts for the label's formulas, while the button prints.
struct TPanelClick {
  TThermalLabel& Label;
  TPanelClick(TThermalLabel& label, const TMyIniFile& panel, const QString& section, const QString& panelName)
      : Label(label) {
    const TPanelButton button = ReadPanelButton(panel, section);
    QString caption = ExpandCaptionKeys(button.Caption, panel, section);
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    Label.FOperatorPanelClick = true;
    Label.FButtonName = caption;
    Label.FButtonDesc = button.Description;
    Label.FPanelName = panelName;
    Label.FPanelDesc = panel.ReadString(QStringLiteral("Panel"), QStringLiteral("Description"), QString());
  }
  ~TPanelClick() { Label.FOperatorPanelClick = false; }
};

enum class TReload { Ready, NotBound, CloseLabel };

// A workbook panel's button names the workbook its label reads this time: the label's source
// is closed and bound again under that name. A workbook that cannot be opened leaves the label
// unprinted (the database layer has said why); the user may also choose to close the label.
TReload ReloadButtonDatabase(TMainForm& mainForm, TMDIChild& window, const QString& databaseName) {
  TThermalLabel& label = window.ThermalLabel();
  try {
    label.CloseDatabase();
    label.Database().SetDatabaseName(databaseName);
    QStringList failures;
    if (!label.LoadDatabase(&failures)) return TReload::CloseLabel;
    if (!failures.isEmpty()) Warn(mainForm, failures.join(QLatin1Char('\n')));
  } catch (...) {
    mainForm.Dialogs().ShowCurrentError(&mainForm);
    return TReload::NotBound;
  }
  return databaseName.isEmpty() || label.TableActive() ? TReload::Ready : TReload::NotBound;
}

bool EndsOperatorMode() {
  const TMyApplication* settings = MyApplication();
  TMyIniFile* ini = settings ? const_cast<TMyApplication*>(settings)->GetIniFile() : nullptr;
  return settings && ini && settings->UserLevel == ulPrinter && GetAfterPrintingUserAction(*ini) > 0;
}

}  // namespace

bool PrintButtonLabel(TMainForm& mainForm, const TOperatorPrintRequest& request, bool printDialog) {
  TMyIniFile& panel = *request.Panel;
  const TPanelButton button = ReadPanelButton(panel, request.Section);
  if (!mainForm.Printing().MayPrint()) {
    Warn(mainForm, GetLangText(QStringLiteral("strPrintNotPermitted")));
    return false;
  }
  const bool workbookPanel = panel.ReadBool(QStringLiteral("Panel"), QStringLiteral("UpdateButtonsOnShow"), false);
  TMDIChild* window = ButtonLabelWindow(mainForm, ButtonNameForMessages(panel, request.Section),
                                        CleanPanelFileName(button.LabelName), false, workbookPanel);
  if (!window) return false;
  TThermalLabel& label = window->ThermalLabel();

  std::vector<TLabelRec> labels(1);
  labels[0].C = window;
  labels[0].LabelName = window->Name();
  labels[0].SelectPrinterModel = label.FPrinter;
  labels[0].SelectPrinterPort = label.FPortName;
  if (!button.DefaultPrinter.isEmpty() && SwitchToPrinterNamed(*window, button.DefaultPrinter)) {
    labels[0].SelectedPrinter = button.DefaultPrinter;
    labels[0].SelectPrinterModel = label.FPrinter;
    labels[0].SelectPrinterPort = label.FPortName;
  }

  if (workbookPanel) {
    const TReload reload = ReloadButtonDatabase(mainForm, *window, CleanPanelFileName(button.DatabaseName));
    if (reload == TReload::CloseLabel) {
      label.FDontAskForSave = true;
      CloseOperatorLabelWindow(*window);
    }
    if (reload != TReload::Ready) return false;
  }

  const bool weighs = label.FWeighingConfig.FWeighing;
  bool endMode = false;
  {
    TPanelClick click(label, panel, request.Section, request.PanelName);
    if (weighs) label.ChangeWeightThread(false);
    window->UpdateDates(true);
    if (printDialog) {
      try {
        mainForm.Printing().Print(*window);
      } catch (...) {
        mainForm.Dialogs().ShowCurrentError(&mainForm);
      }
    } else {
      bool askBeforeEach = label.FAskBeforeEachLabel;
      const int asked = AskForValues(&mainForm, *window, false, askBeforeEach, {}, true);
      bool go = asked == arNothingToAsk || asked == arOK;
      if (asked != arNothingToAsk) label.FAskBeforeEachLabel = askBeforeEach;
      int quantity = 1;
      int copies = label.FPrintCopies;
      if (go) {
        SaveAskedValues(label);
        window->UpdateValues(false);
        window->RefreshComponents();
        if (button.ConfirmPrinting) {
          TPrinterInfoList empty;
          TPrinterInfoList* printers = DefinedPrinters();
          TDelAskForm question(printers ? *printers : empty, mainForm.GetIniFile(), &mainForm);
          if (!request.QuestionRect.isEmpty())
            question.SetPosition(request.QuestionRect.x(), request.QuestionRect.y(), request.QuestionRect.width(),
                                 request.QuestionRect.height());
          const int answer = question.AskQuantityAndCopies(quantity, copies, false, request.Section, panel, labels);
          // The question is asked here (the button confirms printing): Rejected is 0 as well, so
          // only Yes prints.
          go = answer == QDialog::Accepted;
        }
      }
      if (go) {
        label.FPrintQuantity = quantity;
        if (copies == 0) copies = label.FPrintCopies;
        for (const TLabelRec& rec : labels) {
          if (rec.SelectedPrinter.isEmpty() || !rec.C) continue;
          TPrinterInfoList* printers = DefinedPrinters();
          if (TPrinterInfo* printer =
                  printers ? TPrinterInfo::SearchForPrinter(*printers, rec.SelectPrinterModel, rec.SelectPrinterPort)
                           : nullptr)
            rec.C->ThermalPrinterChange(*printer, rec.C->PrinterShift());
        }
        // Counters the label file keeps, which the command line and other workstations print
        // too: the numbers are taken from the file and written there advanced before the
        // labels go out (a failed write prints nothing, a crash later repeats none), and what
        // was really sent is written back after the print. A weighing label's labels are not
        // known before the scale weighs: its print counts as the run goes.
        std::optional<TLabelFileCounterBatch> counters;
        if (!window->NewLabel && !weighs) counters.emplace(label);
        try {
          bool printed = false;
          bool stopped = false;
          if (counters) {
            // Another station may be taking the label's numbers: the wait shows, and the
            // operator may stop it, which prints nothing.
            TPrintLockWait lockWait(&mainForm, label);
            try {
              counters->Reserve(quantity, GetLangText(QStringLiteral("strFileWasNotSaved")) + QLatin1Char(':'));
            } catch (...) {
              if (!lockWait.Stopped()) throw;
              stopped = true;
            }
          }
          if (stopped) {
            // Nothing was reserved, nothing goes out.
          } else if (weighs) {
            label.FWeighingConfig.FLabelsNumber = quantity;
            label.FWeighingConfig.FLabelCopies = std::max(1, copies);
            // A break before the first weight printed nothing.
            printed = ShowOperatorWeighingForm(&mainForm, label) > 0;
          } else {
            TUnattendedPrint answers;
            answers.Quantity = quantity;
            answers.Copies = std::max(1, copies);
            answers.RecordsRange = rrCurrent;
            answers.SendBitmaps = true;
            const TPrintOutcome outcome = mainForm.Printing().PrintWithoutWindows(*window, answers);
            if (outcome == TPrintOutcome::NotPermitted)
              Warn(mainForm, GetLangText(QStringLiteral("strPrintNotPermitted")));
            printed = outcome == TPrintOutcome::Printed;
          }
          QString notSaved;
          if (counters)
            if (const QString told = SettledCountersMessage(counters->Settle(&notSaved), notSaved, label.FName);
                !told.isEmpty())
              Warn(mainForm, told);
          // The counters as settled, which the next press goes on from.
          window->RefreshAll();
          QString failure;
          if (printed && button.AfterPrintLabelRunApplication &&
              !RunAfterPrintApplication(panel, request.Section, request.ProgramFolder, &failure) && !failure.isEmpty())
            Warn(mainForm, failure);
          if (printed && EndsOperatorMode()) {
            mainForm.UserPrinted();
            endMode = true;
          }
        } catch (const EPortWriteError& e) {
          // The labels told printed are those the counters stand after: a label the printer took
          // a part of when the port failed may have printed, and its numbers stay used.
          if (counters) counters->SettleAfterPortFailure(e.Unconfirmed());
          window->RefreshAll();
          mainForm.Dialogs().ShowCurrentError(&mainForm);
        } catch (...) {
          mainForm.Dialogs().ShowCurrentError(&mainForm);
        }
      }
    }
  }
  if (button.AfterPrintCloseLabel || weighs) {
    if (!window->NewLabel) window->SaveLabelFile();
    label.FDontAskForSave = true;  // a workbook panel's unsaved copy closes without a question
    CloseOperatorLabelWindow(*window);
  }
  return endMode;
}

bool PrintDatabaseButtonLabel(TMainForm& mainForm, const TOperatorPrintRequest& request) {
  TMyIniFile& panel = *request.Panel;
  const TPanelButton button = ReadPanelButton(panel, request.Section);
  if (!mainForm.Printing().MayPrint()) {
    Warn(mainForm, GetLangText(QStringLiteral("strPrintNotPermitted")));
    return false;
  }
  TMDIChild* window = ButtonLabelWindow(mainForm, ButtonNameForMessages(panel, request.Section),
                                        CleanPanelFileName(button.LabelName), true, false);
  if (!window) return false;
  TThermalLabel& label = window->ThermalLabel();
  const QString printerBefore = window->PrinterInfoObj() ? window->PrinterInfoObj()->PrinterName : QString();
  if (!button.DefaultPrinter.isEmpty()) SwitchToPrinterNamed(*window, button.DefaultPrinter);
  bool endMode = false;
  if (label.TableActive()) {
    TPanelClick click(label, panel, request.Section, request.PanelName);
    try {
      const TPrintOutcome outcome = mainForm.Printing().Print(*window);
      if (outcome == TPrintOutcome::NotPermitted) Warn(mainForm, GetLangText(QStringLiteral("strPrintNotPermitted")));
    } catch (...) {
      mainForm.Dialogs().ShowCurrentError(&mainForm);
    }
  } else {
    TOperatorPrintRequest plain = request;
    plain.QuestionRect = QRect();
    endMode = PrintButtonLabel(mainForm, plain, false);
    // That print may have closed the window.
    if (!mainForm.LabelWindows().contains(window)) return endMode;
  }
  if (!button.DefaultPrinter.isEmpty() && !printerBefore.isEmpty()) SwitchToPrinterNamed(*window, printerBefore);
  if (button.AfterPrintCloseLabel || label.FWeighingConfig.FWeighing) {
    label.FDontAskForSave = true;  // closed without saving
    CloseOperatorLabelWindow(*window);
  }
  return endMode;
}
