#pragma once
// The users' windows of the main window: the login (at start and after a logout) with one
// failed-login throttle for the whole run, and the users setup dialog.

class TMainForm;

// Gives the main window the login dialog and registers the users setup dialog.
void InstallUserDialogs(TMainForm& mainForm);
