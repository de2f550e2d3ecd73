#include "production/operator/operator_cycle.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <memory>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/system_routines.h"
#include "base/my_exception.h"
#include "production/panels/button_data_file.h"
#include "production/panels/panel_files.h"
#include "production/panels/panel_model.h"

namespace {

const QString kCyclePanelSection = QStringLiteral("Panel");

// The folder part of a panel argument with its separator, or empty.
QString FolderPartOf(const QString& argument) {
  const qsizetype slash = argument.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : argument.left(slash + 1);
}

// The file of the folder named like fileName: the exact one, else the first (in name order) that
// matches without regard to letter case; empty when there is none.
QString ExistingFileIgnoringCase(const QString& folder, const QString& fileName) {
  const QString exact = QDir(folder).filePath(fileName);
  if (QFileInfo::exists(exact)) return exact;
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& file : files)
    if (file.compare(fileName, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(file);
  return QString();
}

// Whether a file-based or connection-string database of a button can be read at all.
bool DatabaseDefinitionUsable(const TPanelButton& b, const std::function<QString(const QString&)>& resolve) {
  bool source = false;
  if (b.DatabaseType == 0)
    source = !b.DatabaseName.isEmpty() && QFileInfo(ButtonDataFilePath(b.DatabaseName, resolve)).isFile() &&
             !b.TableName.isEmpty();
  else
    source = !b.ODBCConnectionString.isEmpty() && (!b.ODBCTableName.isEmpty() || (b.IsQuery && !b.Query.isEmpty()));
  const bool columns = !b.Columns[1].Name.isEmpty() || (b.LabelNameFromDatabase && !b.LabelNameField.isEmpty());
  return source && columns;
}

// The eight buttons workbook panels fill; a panel that fills them shows all of them again after
// each press, so the next showing lists the folder afresh.
void ShowWorkbookButtonsAgain(TMyIniFile& panel) {
  for (int line = 1; line <= 4; ++line)
    for (int column = 1; column <= 2; ++column)
      panel.WriteString(PanelButtonSection(column, line), QStringLiteral("Visible"), QStringLiteral("1"));
  panel.UpdateFile();
}

// The text key that says why the panel file cannot be shown: missing, or holding no section at
// all; empty when it can.
QString PanelFileProblem(const QString& fileName, const TMyIniFile& panel) {
  if (!QFileInfo(fileName).isFile()) return QStringLiteral("strPanelFileNotFound");
  if (panel.ReadSections().isEmpty()) return QStringLiteral("strPanelFileEmpty");
  return QString();
}

}  // namespace

TPrintButtonRoute RouteOfPrintButton(const TPanelButton& button,
                                     const std::function<QString(const QString&)>& resolve) {
  if (!button.DatabaseActive || button.DatabaseType == 2)
    return button.DatabaseActive ? TPrintButtonRoute::PrintDialog : TPrintButtonRoute::Plain;
  if (!DatabaseDefinitionUsable(button, resolve)) return TPrintButtonRoute::BadDefinition;
  return button.MultiSelect == 2 ? TPrintButtonRoute::OwnDatabase : TPrintButtonRoute::RecordWindow;
}

QString PanelFileOfArgument(const QString& argument, const QString& folderOfProgramIni) {
  const QString folderPart = FolderPartOf(argument);
  const QString folder = folderPart.isEmpty() ? folderOfProgramIni : folderPart;
  const QString name = argument.mid(folderPart.size());
  const QString ini = QStringLiteral(".ini");
  // The panel's own name first: a panel "Line.2" lies in operatorLine.2.ini.
  const QString appended = name.endsWith(ini, Qt::CaseInsensitive) ? name : name + ini;
  if (const QString file = ExistingFileIgnoringCase(folder, appended); !file.isEmpty()) return file;
  // A name typed with another extension ("operatorA.txt") opens operatorA.ini.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) {
    if (const QString file = ExistingFileIgnoringCase(folder, name.left(dot) + ini); !file.isEmpty()) return file;
  }
  return QDir(folder).filePath(appended);
}

bool RunOperatorCycle(const QString& argumentText, const QString& folderOfProgramIni, IOperatorPanelHost& host) {
  const QString defaultText = host.DefaultPanelText();
  QString argument = argumentText;
  QString pendingAutostart;
  if (CountDelimitedFields(argumentText, QLatin1Char(';'), QChar()) > 1) {
    pendingAutostart = GetDelimitedField(argumentText, 2, QLatin1Char(';'), QChar());
    argument = GetDelimitedField(argumentText, 1, QLatin1Char(';'), QChar());
  }
  const QString panelArgument = argument;
  QStringList stack;
  bool placeRead = false;
  TOperatorPlace place;
  bool stop = false;

  while (!stop && !host.StopRequested()) {
    const QString panelFile = PanelFileOfArgument(argument, folderOfProgramIni);
    // A FIFO or a device named as the panel is refused by the reader, naming it.
    std::unique_ptr<TMyIniFile> opened;
    QString problem;
    try {
      opened = std::make_unique<TMyIniFile>(panelFile);
    } catch (const EMyException& e) {
      problem = e.Message();
    }
    const QString autostart = pendingAutostart;
    const bool autostarted = !autostart.isEmpty();
    pendingAutostart.clear();
    // A panel that is not there is named and not shown: an empty window would only confuse the
    // operator, and showing it would save the missing file as a new panel.
    if (opened) {
      if (const QString unusable = PanelFileProblem(panelFile, *opened); !unusable.isEmpty())
        problem = FillPlaceholders(GetLangText(unusable), {QDir::toNativeSeparators(panelFile)});
    }
    if (!problem.isEmpty()) {
      host.ShowWarning(problem);
      if (stack.isEmpty()) {
        stop = true;
        if (!placeRead) return false;  // not even the first panel could be shown
      } else {
        argument = stack.takeLast();
      }
      continue;
    }
    TMyIniFile& panel = *opened;
    if (!placeRead) {
      // Sub-panels keep the first panel's place.
      place.Left = panel.ReadFloat(kCyclePanelSection, QStringLiteral("PosX"), 0);
      place.Top = panel.ReadFloat(kCyclePanelSection, QStringLiteral("PosY"), 0);
      place.Width = panel.ReadFloat(kCyclePanelSection, QStringLiteral("Width"), 1);
      place.Height = panel.ReadFloat(kCyclePanelSection, QStringLiteral("Height"), 1);
      placeRead = true;
    }
    const QString pressed = host.ShowPanel(panel, place, autostart);
    if (host.StopRequested()) break;

    const auto goBack = [&] {
      if (stack.isEmpty()) {
        stop = true;
      } else {
        argument = stack.takeLast();
      }
    };
    if (pressed.isEmpty()) {
      goBack();
      continue;
    }

    const TPanelButton button = ReadPanelButton(panel, pressed);
    if (button.ButtonType == 1) {
      const QString folder = FolderPartOf(argument);
      if (button.PanelName == defaultText) {
        stack << argument;
        argument = folder + QStringLiteral("operator");
      } else if (!IsSafePanelName(button.PanelName)) {
        host.ShowWarning(FillPlaceholders(GetLangText(QStringLiteral("strPanelNameRefused")), {button.PanelName}));
      } else {
        stack << argument;
        // The file the panel's name gives, whatever the name holds ("Line.2": operatorLine.2.ini).
        argument = folder + QStringLiteral("operator") + button.PanelName + QStringLiteral(".ini");
      }
    } else if (button.ButtonType != 2 || button.ButtonAction == 3) {
      const TPrintButtonRoute route =
          RouteOfPrintButton(button, [&host](const QString& stored) { return host.FindDataFile(stored); });
      if (route == TPrintButtonRoute::BadDefinition)
        host.ShowWarning(GetLangText(QStringLiteral("strDatabaseError")));
      else
        stop = host.PrintButton(panel, pressed, route, panelArgument, autostarted);
    } else if (button.ButtonAction == 2 && !button.ExecuteFile.isEmpty()) {
      host.RunProgram(panel, pressed);
    } else if (button.ButtonAction == 1) {
      stack.clear();
      stop = true;
    } else {
      goBack();
    }
    if (panel.ReadBool(kCyclePanelSection, QStringLiteral("UpdateButtonsOnShow"), false))
      ShowWorkbookButtonsAgain(panel);
  }
  return true;
}
