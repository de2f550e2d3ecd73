#pragma once
// What the operator is told when a print button cannot find its label: which button (as its
// face shows it) and which file, in the user's language, so a panel with many buttons and a
// wrong or empty LabelName can be mended without guessing.

#include <QString>

class TMyIniFile;

// The button's caption as its face shows it: key references expanded, the accelerator mark
// and line breaks left out; the section's name for a button without a caption.
QString ButtonNameForMessages(const TMyIniFile& panel, const QString& section);

// "The button ... cannot print" with the label file it names, or that it names none.
QString MissingButtonLabelText(const QString& buttonName, const QString& labelName);
