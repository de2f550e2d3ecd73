#pragma once
// SIGTERM and SIGINT end the program the ordinary way, at any moment of the run: open dialogs
// and message boxes are closed, every running event loop (the main one and those of modal
// boxes) quits, and the module finalization still writes the INI file. The signal handler
// only writes a byte to a pipe; the event loop that happens to run reads it and does the rest.
// From then on no box is shown any more (see IsNonInteractive).

// Call once, after the application object exists.
void QuitOnTerminationSignals();

// True once such a signal arrived (also before the event loop started).
bool TerminationRequested();

// What a termination signal does on the user-interface thread: rejects the open dialogs and
// boxes, closes popups and tells every event loop of the thread to quit.
void EndAllEventLoops();
