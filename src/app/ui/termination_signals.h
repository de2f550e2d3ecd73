#pragma once
// SIGTERM, SIGINT, SIGHUP and SIGQUIT end the program the ordinary way, at any moment of the
// run: open dialogs and message boxes are closed, every running event loop (the main one and
// those of modal boxes) quits, and the module finalization still writes the INI file. A
// service manager stops with SIGTERM (some with SIGQUIT or SIGHUP), a closing terminal sends
// SIGHUP, Ctrl+C SIGINT. The signal handler only writes a byte to a pipe; the event loop that
// happens to run reads it and does the rest. From then on no box is shown any more (see
// IsNonInteractive).

// Catches the signals from here on: first thing in main, before anything that takes time (the
// libraries' start, the application object), so that a signal at any moment of the run ends
// it the ordinary way instead of by the signal's default action. Until the event loops can be
// told, a signal only marks the termination as asked for (TerminationRequested), which the
// start looks at. Also unblocks the signals for a program whose caller had them blocked.
void CatchTerminationSignals();

// Once the application object exists: a signal, also one that came before, ends the event
// loops. Catches the signals first when CatchTerminationSignals was not called.
void QuitOnTerminationSignals();

// True once such a signal arrived (also before the event loop started).
bool TerminationRequested();
// The signal that asked first (0 while none came).
int TerminationSignal();

// For a signal handler that catches these signals itself for a while (a print from the
// command line, which owns the thread and stops between labels): marks the termination as
// asked for by signal without waking any event loop. Async-signal-safe.
void MarkTerminationRequested(int signal);

// What a termination signal does on the user-interface thread: rejects the open dialogs and
// boxes, closes popups and tells every event loop of the thread to quit.
void EndAllEventLoops();
