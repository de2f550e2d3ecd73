#pragma once
// Panels that offer the newest workbooks of a folder: with [Panel] UpdateButtonsOnShow, the
// eight buttons Button1x1 ... Button2x4 show the workbooks of UpdateButtonsFolder (default: the
// program's folder) whose names hold UpdateButtonsPrefix + "Trans_NR_", the last in name order
// on Button2x4, the one before on Button1x4, and so on up; each button's caption is the four
// characters before ".xlsx" and its DatabaseName the workbook. Buttons left over are hidden.

#include <QString>
#include <QStringList>

class TMyIniFile;

// The eight sections in the order they are filled.
QStringList WorkbookButtonSections();

// Fills the buttons from the folder and saves the file; nothing without UpdateButtonsOnShow.
void UpdateButtonsFromFolder(TMyIniFile& panel, const QString& programFolder);
