#pragma once
// The names a new panel may take, and the file work of adding, copying and renaming panels.
//
// A name becomes part of a file name ("operator" + name + ".ini"), so it may hold no path
// separator, no "..", and none of the characters a file name on a Windows share cannot hold.
// Renaming writes the new file whole before the old one is removed: whatever fails, the old
// panel is still there.

#include <QString>

enum class TPanelNameProblem {
  None,
  Reserved,       // the default panel's name, in any letter case
  ReservedChars,  // "/", "\", "..", "<>:\"|?*", a comma, "=", a blank or a control character
  TooShort,       // fewer than 2 characters
  TooLong,        // more than 20 characters
  Exists          // another panel file of that name (letter case not told apart)
};

inline constexpr int PanelNameMaxLength = 20;
inline constexpr int PanelDescriptionMaxLength = 80;

// The first character of the name that a panel name cannot hold (a space counts), or an empty
// text when there is none; ".." is reported as "..".
QString ForbiddenPanelNameText(const QString& name);

// Checks a trimmed new name. previousName is the panel being renamed (empty when adding or
// when the default panel is being copied): keeping its name, in any letter case, is no clash.
TPanelNameProblem CheckPanelName(const QString& name, const QString& previousName, const QString& folder,
                                 const QString& defaultPanelText);

// The message of a problem (from the language texts); the forbidden text is named.
QString PanelNameProblemText(TPanelNameProblem problem, const QString& name);

// Writes the new panel file of `name`: a copy of copyFrom's content when copyFrom is not
// empty and the file exists, else an empty panel; its [Panel] Description set. The file is
// written whole through a temporary file. Throws EMyException naming the file and the reason.
void CreatePanelFile(const QString& folder, const QString& name, const QString& description, const QString& copyFrom);

// Gives the panel file of oldName the name newName and the description: renames the file
// within the folder (or, where that fails, writes the new file whole first), then writes the
// description, and removes the old file only when the new one stands complete. Throws
// EMyException naming the file and the reason; the old panel is then kept unchanged.
void RenamePanelFile(const QString& folder, const QString& oldName, const QString& newName, const QString& description);
