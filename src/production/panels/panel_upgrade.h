#pragma once
// Bringing old panel files to the current layout.

#include <QString>

class TMyIniFile;

// Current format version of panel files; version 1 held 12 buttons in sections Button1 ... Button12.
constexpr int CurrentPanelVersion = 2;

// For version 1 only: writes the given columns and lines, moves Button1 ... Button12 to a grid of
// two columns in reading order (Button1 -> Button1x1, Button2 -> Button2x1, Button3 -> Button1x2
// ...), copying keys over those the new section already has, writes version 2 and saves the file.
// Any other version changes nothing. Raises EMyException when the file cannot be saved, and,
// before anything changes, when a button holds a key the file could not give back
// (IsStorableIniEntry).
void UpgradePanelIni(TMyIniFile& ini, int version, int lines, int columns);

// The oldest default panels: "oldoperator.ini" of the folder becomes "operator.ini" unless that
// exists, and its sections Klawisz1 ... Klawisz12 become version-1 sections Button1 ... Button12
// with the keys translated. Returns false when the file could not be saved, after a warning
// (ShowMessageBox) that names it; the file then stays as it was.
bool ConvertIni(const QString& panelFolder);
