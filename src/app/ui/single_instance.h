#pragma once
// Refusing a second running copy of the program when the installation asks for it.

#include <QString>

class TProcesses;

// The file name our executable runs under; processes are counted by it exactly.
inline const char* const kExecutableName = "verolant";

// The refusal text when at least two listed processes are named executableName exactly
// (case-sensitive): the text of "strProgramInstanceAlreadyRunning", then ": " + domain + "\" +
// user of the first such process when both are known, then "."; empty otherwise.
QString InstanceRefusalText(const TProcesses& processes, const QString& executableName);

// True when the program may start: the installation's OnlyOneInstance is off or cannot be
// read, or no other copy runs. Otherwise shows the refusal and returns false.
bool CheckSingleInstance();
