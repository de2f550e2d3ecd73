/*
 * Puts the options, start, about and error-report windows behind the main window's dialog registry
 * and carries out what the user picks in the start window. InstallProgramDialogs hands over one
 * handler for each; a handler runs later, looks up the settings object at that moment, and returns
 * false when something it needs is not there or when the options or start window was cancelled.
 * The error report takes the active label through SupportLabelSource, while the start window
 * passes its choice on to CarryOutStartChoice.
 */
#include "designer/program_dialogs.h"

#include <QAction>
#include <QFileInfo>

#include "app/file_routines.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/true_type_screen_setting.h"
#include "app/ui/about_box.h"
#include "app/ui/program_options_form.h"
#include "app/ui/start_form.h"
#include "designer/main_form.h"
#include "document/label_file_io.h"
#include "document/support/support_mail_settings.h"
#include "document/thermal_label.h"
#include "document/ui/support_mail_form.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "designer/mdi_child.h"
#include "printers/thermal_printer.h"

namespace {

// The active label as the support package takes it.
TSupportLabelSource SupportLabelSource(TMDIChild* window) {
  TSupportLabelSource source;
  const QString database = window->FullDatabaseName();
  // A database reached by a connection string is no file on disk, so it cannot be attached; a
  // table that is not open is not offered either.
  source.DatabaseAttachable = window->ThermalLabel().TableActive() && QFileInfo(database).isFile();
  // Fill reads the label as it is when called, not when the source was made. It keeps the bare
  // window pointer, so the window must live as long as the source.
  source.Fill = [window](TSupportRequest& request, const QString& folder, bool attachDatabase, bool graphics) {
    TThermalLabel& label = window->ThermalLabel();
    request.LabelFile = window->Name();
    if (window->NewLabel) {
      // Never saved: a copy goes into the package's own folder; the window keeps its name
      // and its state.
      const QString oldName = window->Name();
      // Renaming and saving may touch the modified state, so it is remembered here and put back
      // last, after the old name.
      const bool modified = label.GetModified();
      window->SetName(folder + "/Label.vlx");
      // A failed save leaves LabelFile empty, so the request names no label file.
      request.LabelFile = PerformSaving(label) ? window->Name() : QString();
      window->SetName(oldName);
      label.SetModified(modified);
    }
    const QString databaseName = window->FullDatabaseName();
    const bool isFile = QFileInfo(databaseName).isFile();
    if (attachDatabase && isFile) request.DatabaseFile = databaseName;
    request.TableOpen = label.TableActive();
    // Whatever is not an existing file counts as a connection string here, and DatabaseFile is
    // then not set even if the attachment was asked for.
    request.ConnectionStringDatabase = !isFile;
    request.DatabaseName = databaseName;
    if (!graphics) return;
    for (int i = 0; i < label.ObjectCount(); ++i) {
      // Objects of another kind give null and are passed over, as are pictures stored inside the
      // label and those without a file name.
      const auto* picture = ModelAs<IObModelBitmapPicture>(label.GetModelAt(i));
      if (picture && !picture->GetInternalStore() && !picture->GetBitmapFilename().isEmpty())
        request.Pictures.append({picture->GetObjectName(), picture->GetBitmapFilename()});
    }
  };
  return source;
}

}  // namespace

void InstallProgramDialogs(TMainForm& mainForm, TPrintButtonRestart restartPrintButton) {
  TMainForm* form = &mainForm;
  // By default the confirmed print-button settings restart this window's watcher.
  if (!restartPrintButton)
    restartPrintButton = [form](bool active, const QString& portName) {
      // Stopping comes first in either case, so a new port does not run beside the old watcher;
      // with active false the watcher stays off.
      form->StopPrintButtonWatcher();
      if (active) form->StartPrintButtonWatcher(portName);
    };
  mainForm.Dialogs().Register(TDesignerDialog::ProgramSettings,
                              [form, restartPrintButton](const TDesignerDialogContext& context) {
                                TMyApplication* settings = MyApplication();
                                if (!settings) return false;
                                TProgramOptionsContext options;
                                // The last used printer is only the fallback; the active window's
                                // own printer replaces it below.
                                options.Model = settings->LastPrinter;
                                options.RestartPrintButton = restartPrintButton;
                                if (TMDIChild* window = context.Window) {
                                  options.LabelWindowOpen = true;
                                  options.LabelFileName = window->Name();
                                  options.LabelDatabaseName = window->FullDatabaseName();
                                  if (window->ThPrinter()) options.Model = window->ThPrinter()->Model();
                                }
                                if (!ShowProgramOptions(*settings, options, context.Owner)) return false;
                                // The on-screen look of TrueType texts may have changed.
                                if (const TMyIniFile* ini = form->GetIniFile())
                                  form->TrueAutoLineBreaksImage = ReadTrueAutoLineBreaksImage(*ini);
                                // This follows the reading of the flag, so each open label, not
                                // just the active one, is refreshed with the new setting.
                                for (TMDIChild* window : form->LabelWindows()) window->RefreshComponents();
                                return true;
                              });
  mainForm.Dialogs().Register(TDesignerDialog::StartWindow, [form](const TDesignerDialogContext& context) {
    TMyApplication* settings = MyApplication();
    TMyIniFile* ini = form->GetIniFile();
    if (!settings || !ini) return false;
    TStartForm start(*ini, settings->UserLevel, settings->LastOpenedFiles, settings->AppName, context.Owner);
    if (start.exec() != QDialog::Accepted) return false;
    CarryOutStartChoice(*form, start.Choice(), start.SelectedRecentFile());
    return true;
  });
  mainForm.Dialogs().Register(TDesignerDialog::About, [](const TDesignerDialogContext& context) {
    const TMyApplication* settings = MyApplication();
    ShowAboutBox(settings ? settings->AppName : QStringLiteral("Verolant"), context.Owner);
    return true;
  });
  mainForm.Dialogs().Register(TDesignerDialog::ReportError, [form](const TDesignerDialogContext& context) {
    TMyApplication* settings = MyApplication();
    TMyIniFile* ini = form->GetIniFile();
    if (!settings || !ini) return false;
    TSupportMailSettings server = ReadSupportMailSettings(*ini);
    CheckMailConfiguration(server, context.Owner);
    std::optional<TSupportLabelSource> label;
    if (context.Window) label = SupportLabelSource(context.Window);
    TfrmSendMail mail(*ini, server, label, settings->AppName, ProgramVersionString(), context.Owner);
    // The result is not looked at: true says that the form was shown, not that a mail went out.
    mail.exec();
    return true;
  });
  // The commands are available from now on.
  mainForm.UpdateMenuItems();
}

void CarryOutStartChoice(TMainForm& mainForm, TStartChoice choice, const QString& recentFile) {
  switch (choice) {
    case TStartChoice::NewLabel:
      mainForm.LabelNewItemClick();
      break;
    // Only a wizard that is not registered falls back to a plain new label; one that is registered
    // but disabled does nothing.
    case TStartChoice::BandWizard:
      // Through its command, so the user's level rules it as it rules the menu items.
      if (!mainForm.Dialogs().Has(TDesignerDialog::BandWizard))
        mainForm.LabelNewItemClick();
      else if (QAction* wizard = mainForm.Action(QStringLiteral("BandWizardAction")); wizard->isEnabled())
        wizard->trigger();
      break;
    case TStartChoice::FromTemplate:
      mainForm.ExecuteLabelOpenDialog(QString(), true);
      break;
    case TStartChoice::Open:
      mainForm.ExecuteLabelOpenDialog(QString(), false);
      break;
    case TStartChoice::Recent:
      if (!recentFile.isEmpty()) mainForm.OpenLabelShowingErrors(recentFile);
      break;
    case TStartChoice::None:
      break;
  }
}
