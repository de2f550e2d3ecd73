#pragma once
// SIGTERM and SIGINT end the program the ordinary way: the event loop quits, the windows
// close and the module finalization writes the INI file. The signal handler only writes a
// byte to a pipe; the event loop reads it and quits.

// Call once, after the application object exists.
void QuitOnTerminationSignals();

// True once such a signal arrived (also before the event loop started).
bool TerminationRequested();
