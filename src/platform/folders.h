#pragma once
// Where the program reads and writes, and file-name helpers with the Pascal RTL's rules.
//
// Every folder can be redirected by an environment variable, so tests never touch a real
// home. All folders are returned with a trailing "/".

#include <QString>

namespace Folders {

// VEROLANT_PROGRAM_DIR, else the folder of the running executable.
QString ProgramFolder();
// VEROLANT_COMMON_DATA_DIR, else $XDG_DATA_HOME, else ~/.local/share.
QString CommonAppData();
// VEROLANT_USER_DATA_DIR, else $XDG_CONFIG_HOME, else ~/.config.
QString UserAppData();
// Files kept "beside the program" (error log, counters ...): the program folder when it is
// writable, else UserAppData() + "Molvera/Verolant/", created when missing.
QString WritableProgramFolder();

// Adds "/" unless the path already ends with one (an empty path gives "/").
QString IncludeTrailingPathDelimiter(const QString& path);

// The name splitters accept "\" as well as "/": names stored in label files written on
// Windows use it. A drive colon is not a delimiter here.
// Folder part including its trailing delimiter ("a/b/c.txt" -> "a/b/"); empty without one.
QString ExtractFilePath(const QString& fileName);
// Name after the last delimiter.
QString ExtractFileName(const QString& fileName);
// Extension with its dot, taken from the name part only ("a.b/c" -> ""); ".bashrc" -> ".bashrc".
QString ExtractFileExt(const QString& fileName);
// Replaces the extension (or appends ext when there is none); ext includes its dot.
QString ChangeFileExt(const QString& fileName, const QString& ext);

}  // namespace Folders
