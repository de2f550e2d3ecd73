#pragma once
// The on-screen keyboard for touch screens: started when a field of a dialog is entered and
// [Settings] OnScreenKeyboard of the program INI is on, stopped when the dialog closes.
//
// The keyboard is a program of the desktop, started through QProcess: the command line in
// [Settings] OnScreenKeyboardProgram, else the first of "onboard" and "florence" found on
// the search path. With none there is simply no keyboard, and no error. Only the process this
// program started is ever stopped: a keyboard the user runs on his own is left alone (and
// while one runs, no second one is started).

class TMyIniFile;

// True when a keyboard was started now; false when the setting is off, a keyboard runs
// already (ours or the user's) or no keyboard program is there.
bool ShowOnScreenKeyboard(const TMyIniFile* ini);
// Stops the keyboard this program started, when the setting is on and it still runs.
void HideOnScreenKeyboard(const TMyIniFile* ini);
// True while the keyboard this program started runs.
bool OwnOnScreenKeyboardRunning();
// The process id of that keyboard, 0 when none runs.
long long OwnOnScreenKeyboardId();
