#pragma once
// One button of a panel as clipboard text: "<VloButton>", the section's entries as key=value in
// file order, "</VloButton>", every line ended by CR LF. Only the button's own section travels.

#include <QString>

class TMyIniFile;

// The text of the section; empty when the section has no entries (nothing to copy).
QString ButtonClipboardText(const TMyIniFile& ini, const QString& section);

// Replaces the section by the button of the text and returns true; a text that is not a button
// (fewer than three lines, or not framed by the two tags) changes nothing and returns false.
// Lines without "=" are skipped; a key ends at the first "=". A key the panel file could not
// read back as a key of the section (IsStorableIniKey: empty, or beginning with "[" or ";")
// is skipped too. The caller saves the file.
bool ApplyButtonClipboardText(TMyIniFile& ini, const QString& section, const QString& text);
