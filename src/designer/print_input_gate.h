#pragma once
// A print runs on the user-interface thread: without help the program takes no input until
// the last label went, and an Escape typed in the label window would stop nothing. While a
// gate stands, the print run lets the program's events through between labels (the label's
// stop request), so the windows repaint and an Escape typed in the label window sets the
// label's stop, which the run reads at once: the print ends after the label in progress.
//
// Nothing else the user does reaches the program there: every other key, click, wheel turn,
// drop and close of a window is swallowed, so no command (another print on the same port, an
// edit of the label being printed, closing its window) runs in the middle of the print. A
// question the print itself asks (a window of its own, with its own event loop) takes input as
// always, and so does a modal window that opens while the gate stands; the window the print
// was started from does not.
//
// The print command's key (Ctrl+P) is no command lost, though: typed while the print lets events
// through (the wait for a network printer to end the job may last seconds, its notice open), it
// runs once the print is over and no window of its own is open: a user who asks for the next
// print while one ends gets it.
//
// The stop request the label had is kept and asked as well, and given back when the gate goes.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class TThermalLabel;

class TPrintInputGate : public QObject {
 public:
  // labelWindow: the window whose Escape stops the print of label.
  TPrintInputGate(QWidget& labelWindow, TThermalLabel& label);
  ~TPrintInputGate() override;
  TPrintInputGate(const TPrintInputGate&) = delete;
  TPrintInputGate& operator=(const TPrintInputGate&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Between labels: the events that wait, then whether the print is to stop.
  bool LetEventsThrough();
  bool IsStopKey(QObject* watched, const QEvent* event) const;
  bool InWindowOpenedSince(QObject* watched) const;

  QPointer<QWidget> FWindow;
  TThermalLabel& FLabel;
  std::function<bool()> FKeptStopRequest;
  QPointer<QWidget> FModalAtStart;  // the modal window the print was started from, if any
  bool FLetting = false;            // the events let through between labels are being handled
  bool FPrintAsked = false;         // the print command's key came meanwhile
};
