#pragma once
// Where the shared numbering files live: unique-value files and "GlobalCounters.val".
//
// Several workstations may share these files. An optional "numbering.ini" beside the
// program names the shared folder in [Settings] RemotePath; without it the files stay
// beside the program.

#include <QString>

class TMyIniFile;

// The folder of the numbering files, with a trailing "/": [Settings] RemotePath of
// "numbering.ini" beside the program when that file exists (the program's folder when the
// key is empty), otherwise the folder beside the program.
QString NumberingFolder();

// The full name of the optional "numbering.ini" beside the program.
QString NumberingIniFileName();

// The value of a global counter: the line name=value of "GlobalCounters.val" in the
// numbering folder when "numbering.ini" exists, otherwise [GlobalCounters] name of ini (no
// INI object gives nothing). Names compare without regard to case; empty when missing.
QString ReadGlobalCounterValue(const QString& name, const TMyIniFile* ini);
