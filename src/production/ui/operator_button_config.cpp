#include "production/ui/operator_button_config.h"

#include "app/language.h"
#include "app/my_application.h"
#include "app/printer_info.h"
#include "app/my_ini_file.h"
#include "platform/folders.h"
#include "production/panels/panel_files.h"
#include "production/ui/operator_button_config_form.h"

bool ConfigureOperatorButton(QWidget* parent, TMyIniFile& panel, const QString& section) {
  TButtonConfigContext context;
  context.DefaultPanelText = GetLangText(QStringLiteral("strDefault"));
  const QString folder = Folders::ExtractFilePath(panel.FileName());
  context.PanelNames = PanelNames(folder, context.DefaultPanelText);
  context.PanelName = PanelNameOfFile(panel.FileName());
  context.ProgramFolder = Folders::ProgramFolder();
  if (TMyApplication* settings = MyApplication()) {
    for (const auto& printer : settings->DefinedPrintersList) context.PrinterNames << printer->PrinterName;
    context.GraphicsFolder = settings->GraphicsPath;
    context.LabelsFolder = settings->LabelsPath;
    context.DatabaseFolder = settings->DatabasePath;
    context.ProgramIni = settings->OpenIniFile();
    context.ResolveDatabase = [settings](const QString& stored) {
      return settings->SearchLabelDatabasePath(stored, QString());
    };
  }
  TfmOperatorKeyConfigForm form(parent, std::move(context));
  form.Configuration(panel, section);
  form.exec();
  return form.Saved();
}
