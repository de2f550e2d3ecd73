#pragma once
// The button configuration of an operator panel: one button's section of a panel file, shown
// on three pages and written back when the user confirms.

#include <QString>

class QWidget;
class TMyIniFile;

// Opens the button configuration for `section` of `panel` and waits for the user. True when
// the user confirmed a change and the section was saved; false when cancelled or unchanged.
bool ConfigureOperatorButton(QWidget* parent, TMyIniFile& panel, const QString& section);
