#pragma once
// Refusing a second running copy of the program when the installation asks for it. The copies
// that count are those of the same settings folder (the registry folder that holds the switch):
// by default one user's copies, not another user's nor another installation's.

#include <QString>
#include <cstdio>

class TInstancePresence;
class TProcess;

// The file name our executable runs under.
inline const char* const kExecutableName = "verolant";

// The file every running copy of the settings folder holds a shared lock on.
QString InstancePresenceFile();

// The refusal text for a copy already running: the text of "strProgramInstanceAlreadyRunning",
// then ": " + domain + "\" + user of that copy when both are known, then ".".
QString InstanceRefusalText(const TProcess& running);

enum class TInstanceCheck {
  Start,          // OnlyOneInstance is off or cannot be read, or no other copy runs: this one is seen
  Refused,        // OnlyOneInstance is on and another copy runs (or goes first): the refusal was shown
  LockNotUsable,  // no regular file stands at the presence's name: the start fails, as was shown
};

// Whether the program may start; a copy that starts is seen by the later ones from here on.
// Something that is no regular file at running.lock fails every start, whatever the switch
// says. With the switch off no other copy is looked for. A copy that can neither be seen nor
// look for the others (a settings folder its user may neither list nor write, or may not enter)
// starts, saying so on err when the switch is on or cannot be read there; so does one whose
// look other programs' locks hid at every place.
TInstanceCheck CheckSingleInstance(TInstancePresence& presence, std::FILE* err);
