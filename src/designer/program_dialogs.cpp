#include "designer/program_dialogs.h"

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/about_box.h"
#include "app/ui/program_options_form.h"
#include "app/ui/start_form.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "printers/thermal_printer.h"

void InstallProgramDialogs(TMainForm& mainForm, TPrintButtonRestart restartPrintButton) {
  TMainForm* form = &mainForm;
  mainForm.Dialogs().Register(
      TDesignerDialog::ProgramSettings, [form, restartPrintButton](const TDesignerDialogContext& context) {
        TMyApplication* settings = MyApplication();
        if (!settings) return false;
        TProgramOptionsContext options;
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
          form->TrueAutoLineBreaksImage = ini->ReadBool("Settings", "TrueAutoLineBreaksImage", true);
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
  // The commands are available from now on.
  mainForm.UpdateMenuItems();
}

void CarryOutStartChoice(TMainForm& mainForm, TStartChoice choice, const QString& recentFile) {
  switch (choice) {
    case TStartChoice::NewLabel:
    case TStartChoice::BandWizard:
      mainForm.LabelNewItemClick();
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
