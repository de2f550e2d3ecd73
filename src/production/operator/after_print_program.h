#pragma once
// The program a button runs (an action button, or after a print with
// AfterPrintLabelRunApplication): ExecuteFile with ExecuteParameters in ExecuteDirectory.
//
// No shell ever sees these texts: the parameters are split as a command line is (spaces
// separate, double quotes group, so "a; touch x" is one argument) and handed to the program as
// its argument list. A file that is not an executable program (a document, a picture) opens
// with the desktop's opener, xdg-open, the file as its one argument. ExecuteWindow (minimised,
// maximised) has no meaning for another program's windows here and is left to that program.

#include <QString>
#include <QStringList>

class TMyIniFile;

struct TProgramLaunch {
  QString Program;  // empty: nothing to run
  QStringList Arguments;
  QString WorkingDirectory;
};

// What runs for the button's keys; programFolder is the working folder when
// ExecuteDirectory is empty, and the folder a relative ExecuteFile is looked for in after it.
TProgramLaunch AfterPrintLaunch(const QString& executeFile, const QString& executeParameters,
                                const QString& executeDirectory, const QString& programFolder);

// Starts the button's program without waiting for it; false when nothing ran (no ExecuteFile,
// or the program could not be started). A program that could not be started leaves in failure
// the message for the user, naming it and the reason ("strProgramNotStarted").
bool RunAfterPrintApplication(const TMyIniFile& panel, const QString& section, const QString& programFolder,
                              QString* failure = nullptr);
