#pragma once
// Where panel files lie and how a panel's name maps to its file.
//
// Every panel is one INI file in the panel folder: "operator.ini" for the default panel,
// "operator" + name + ".ini" for the others. Buttons refer to sub-panels by name; such a
// name never reaches the file system unless IsSafePanelName accepts it.

#include <QString>
#include <QStringList>

// folder + "operator" + name + ".ini"; an empty name gives folder + "operator.ini". Callers map
// the shown name of the default panel to the empty name first.
QString PanelFileName(const QString& folder, const QString& name);

// The panel's name from its file name: the name less "operator" and ".ini" (any letter case);
// empty for the default panel and for a file that is no panel file.
QString PanelNameOfFile(const QString& fileName);

// The shown name of the default panel followed by the names of the other panel files of the
// folder, in the order the folder lists them.
QStringList PanelNames(const QString& folder, const QString& defaultPanelText);

// False for a name that could leave the panel folder: one holding "/", "\" or "..".
bool IsSafePanelName(const QString& name);

// The file of the panel: the exact file when it exists, else the only panel file of the folder
// whose name matches without regard to letter case (shortcuts made elsewhere may spell
// "OperatorPacking"), else the exact name (a missing file reads as an empty panel).
QString FindPanelFile(const QString& folder, const QString& name);

// The file that a button's sub-panel name opens: the default panel for the shown name of the
// default panel, else the panel's file as FindPanelFile finds it. Empty for a name that
// IsSafePanelName refuses; the caller says so and stays on its panel.
QString SubPanelFile(const QString& folder, const QString& panelName, const QString& defaultPanelText);
