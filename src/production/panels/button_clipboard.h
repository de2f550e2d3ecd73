#pragma once
// One button of a panel as clipboard text: "<VloButton>", the section's entries as key=value in
// file order, "</VloButton>", every line ended by CR LF. Only the button's own section travels.

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class TMyIniFile;

// The text of the section; empty when the section has no entries (nothing to copy).
QString ButtonClipboardText(const TMyIniFile& ini, const QString& section);

// The entries of the button of the text, in its order; nullopt for a text that is not a button
// (fewer than three lines, or not framed by the two tags). Lines without "=" are skipped; a key
// ends at the first "=". A line the panel file could not give back as a key of the button
// (IsStorableIniEntry: an empty key, one beginning with ";", a line framed by "[" and "]")
// raises EMyException.
std::optional<QList<QPair<QString, QString>>> ButtonClipboardEntries(const QString& text);

// Replaces the section by the button of the text (ButtonClipboardEntries) and returns true; a
// text that is not a button changes nothing and returns false, and one that holds a line the
// file could not give back raises EMyException and changes nothing. The caller saves the file.
bool ApplyButtonClipboardText(TMyIniFile& ini, const QString& section, const QString& text);
