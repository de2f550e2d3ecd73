#pragma once
// A desktop shortcut that starts operator mode on a panel: a freedesktop desktop entry
// (Type=Application) in the user's desktop folder, made executable so file managers start it.
// Linux has no desktop shared by all users, so there is only the user's own.

#include <QString>

// The argument that opens operator mode on the panel: "operator" + name, spelled as the panel's
// file is ("operator" in lower case); "operator" alone for the default panel.
QString OperatorShortcutArgument(const QString& panelName);

// The entry's text: Name (the file's name less ".desktop"), Comment "Verolant", Exec (the program
// and the argument, each quoted as desktop entries quote arguments when it needs it), Path (the
// program's folder).
QString DesktopEntryText(const QString& executable, const QString& panelName, const QString& panelText);

// <executable's base name>-<panel text>.desktop (a slash in the text, which a file name cannot
// hold, becomes "_").
QString DesktopShortcutFileName(const QString& executable, const QString& panelText);

// The user's desktop folder: the one the XDG user-dirs file names, else ~/Desktop.
QString UserDesktopFolder();

struct TDesktopShortcutResult {
  QString FileName;  // the entry's full path
  QString Error;     // empty when it was written; otherwise why not, in the system's words
};

// Writes the entry into the folder (created when missing) through a temporary file, so a failed
// write leaves an older entry whole, and makes it executable.
TDesktopShortcutResult WriteDesktopShortcut(const QString& desktopFolder, const QString& executable,
                                            const QString& panelName, const QString& panelText);
