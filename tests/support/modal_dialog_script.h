#pragma once
// Acting on a modal dialog from a test: the command that opens it runs, and once the dialog is
// up it is handed to the test's actions, as a user would answer it. Header-only.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs command; the modal dialog of class Dialog it opens is handed to act. The test fails
// when no such dialog came up, or when act left it open (it is then cancelled, so the test
// ends instead of waiting for ever).
template <typename Dialog>
void WithModalDialog(const std::function<void()>& command, const std::function<void(Dialog&)>& act) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    act(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      dialog->reject();
    }
  });
  command();
  EXPECT_TRUE(seen) << Dialog::staticMetaObject.className();
}

// Runs step on the modal dialog of class T as soon as it is up, however many turns of the
// event loop that takes (a dialog opened from within another dialog's handler, say).
template <typename T>
void WhenModal(const std::function<void(T&)>& step) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, step] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      step(*dialog);
    }
  });
  poll->start();
}
