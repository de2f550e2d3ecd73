#include "production/operator/workbook_buttons.h"

#include <QDir>

#include "app/my_ini_file.h"
#include "production/panels/panel_model.h"

QStringList WorkbookButtonSections() {
  QStringList sections;
  for (int line = 4; line >= 1; --line)
    for (int column = 2; column >= 1; --column) sections << PanelButtonSection(column, line);
  return sections;
}

void UpdateButtonsFromFolder(TMyIniFile& panel, const QString& programFolder) {
  const QString kPanel = QStringLiteral("Panel");
  if (!panel.ReadBool(kPanel, QStringLiteral("UpdateButtonsOnShow"), false)) return;
  QString folder = panel.ReadString(kPanel, QStringLiteral("UpdateButtonsFolder"), programFolder);
  if (folder.isEmpty()) folder = programFolder;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString marker =
      panel.ReadString(kPanel, QStringLiteral("UpdateButtonsPrefix"), QString()) + QStringLiteral("Trans_NR_");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
  const QStringList buttonSections = WorkbookButtonSections();
  int used = 0;
  for (qsizetype i = names.size() - 1; i >= 0 && used < buttonSections.size(); --i) {
    const QString& name = names.at(i);
    if (!name.contains(marker)) continue;
    const QString& section = buttonSections.at(used++);
    panel.WriteString(section, QStringLiteral("Visible"), QStringLiteral("1"));
    panel.WriteString(section, QStringLiteral("Caption"), name.mid(name.size() - 9, 4));
    panel.WriteString(section, QStringLiteral("DatabaseName"), folder + name);
  }
  for (qsizetype i = used; i < buttonSections.size(); ++i)
    panel.WriteString(buttonSections.at(i), QStringLiteral("Visible"), QStringLiteral("0"));
  panel.UpdateFile();
}
