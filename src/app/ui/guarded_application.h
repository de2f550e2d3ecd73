#pragma once
// The Qt application object. Exceptions must never cross the event loop: every event handler
// and slot runs inside notify(), which catches what they throw and shows it to the user.

#include <QApplication>

class TGuardedApplication : public QApplication {
  Q_OBJECT

 public:
  TGuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception caught at a boundary (EMyException as its warning, others as errors).
// Call only inside a catch block.
void ShowCurrentException(QWidget* owner);
