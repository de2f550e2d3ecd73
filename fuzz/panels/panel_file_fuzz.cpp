// libFuzzer target: arbitrary bytes as an operator panel file, read as operator mode and the
// panel designer read it: the [Panel] settings, every section as a button with its caption's
// keys expanded, the upgrade of a version-1 panel to the grid, and the conversion of the
// oldest panel format ("oldoperator.ini"). The same bytes as the program INI give the
// [Parameters] map of the parameter files. Refusals (EMyException: a file that cannot be
// saved) are answers; anything else is a fault.
#include <QDir>

#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "document/parameter_record.h"
#include "production/panels/panel_model.h"
#include "production/panels/panel_upgrade.h"
#include "production/panels/panel_values.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("panel_file_fuzz");
  const QString file = fuzz::WriteInput(QStringLiteral("operator.ini"), data, size);
  if (file.isEmpty()) return 0;
  try {
    TMyIniFile panel(file);
    panel.SetAutoSave(false);
    std::vector<TPanelEntryProblem> problems;
    const TPanelSettings settings = ReadPanelSettings(panel, &problems);
    for (const QString& section : panel.ReadSections()) {
      const TPanelButton button = ReadPanelButton(panel, section, &problems);
      ExpandCaptionKeys(button.Caption, panel, section);
    }
    TParameterRecordSettings::FromIni(&panel);
    UpgradePanelIni(panel, settings.Version, settings.Lines, settings.Columns);
  } catch (const EMyException&) {
  }
  // The oldest format, converted in a folder of its own.
  const QString old = fuzz::Folder() + QStringLiteral("/old");
  QDir(old).removeRecursively();
  QDir().mkpath(old);
  QFile::copy(file, old + QStringLiteral("/oldoperator.ini"));
  try {
    ConvertIni(old);
  } catch (const EMyException&) {
  }
  return 0;
}
