#pragma once
// The display the program runs on. A start from cron, a service or a shell without a desktop
// session has no display: printing from the command line needs none, so the program takes
// Qt's offscreen platform itself there instead of letting Qt abort. What the user names
// (QT_QPA_PLATFORM, or -platform on the command line) always wins.
//
// On a platform without a screen (offscreen, minimal) nobody can answer a box: the start-up
// sends every box to the standard error stream, as with VEROLANT_NONINTERACTIVE.

#include <cstdio>

// Before the application object exists: when no platform is named and neither DISPLAY nor
// WAYLAND_DISPLAY is set, sets QT_QPA_PLATFORM to "offscreen" for this process. True when it
// did so (the program chose to run without a display).
bool ChooseOffscreenWithoutDisplay(int argc, char** argv);

// After the application object exists: true on a platform that shows nothing to anybody.
bool RunsWithoutScreen();

// The designer cannot be used without a display: says so on err; returns the exit status.
int RefuseDesignerWithoutDisplay(std::FILE* err);
