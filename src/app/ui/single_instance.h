#pragma once
// Refusing a second running copy of the program when the installation asks for it. The copies
// that count are those of the same settings folder (the registry folder that holds the switch):
// by default one user's copies, not another user's nor another installation's.

#include <QString>

class TInstancePresence;
class TProcess;

// The file name our executable runs under.
inline const char* const kExecutableName = "verolant";

// The file every running copy of the settings folder holds a shared lock on.
QString InstancePresenceFile();

// The refusal text for a copy already running: the text of "strProgramInstanceAlreadyRunning",
// then ": " + domain + "\" + user of that copy when both are known, then ".".
QString InstanceRefusalText(const TProcess& running);

// True when the program may start: the installation's OnlyOneInstance is off or cannot be
// read, or no other copy holds this one's presence. Otherwise shows the refusal and returns
// false.
bool CheckSingleInstance(const TInstancePresence& presence);
