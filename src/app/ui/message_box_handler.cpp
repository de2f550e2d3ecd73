#include "app/ui/message_box_handler.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <utility>

#include "app/my_application.h"
#include "app/ui/dialog_screen_fit.h"
#include "app/ui/termination_signals.h"

namespace {

QMessageBox::Icon ToQtIcon(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Warning:
      return QMessageBox::Warning;
    case TMsgIcon::Error:
      return QMessageBox::Critical;
    case TMsgIcon::Question:
      return QMessageBox::Question;
    case TMsgIcon::Information:
      break;
  }
  return QMessageBox::Information;
}

QMessageBox::StandardButton ToQtButton(TModalResult result) {
  switch (result) {
    case mrOk:
      return QMessageBox::Ok;
    case mrCancel:
      return QMessageBox::Cancel;
    case mrAbort:
      return QMessageBox::Abort;
    case mrRetry:
      return QMessageBox::Retry;
    case mrIgnore:
      return QMessageBox::Ignore;
    case mrYes:
      return QMessageBox::Yes;
    case mrNo:
      return QMessageBox::No;
    case mrNone:
      break;
  }
  return QMessageBox::NoButton;
}

TModalResult FromQtButton(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Cancel:
      return mrCancel;
    case QMessageBox::Abort:
      return mrAbort;
    case QMessageBox::Retry:
      return mrRetry;
    case QMessageBox::Ignore:
      return mrIgnore;
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    default:
      return mrCancel;  // closed through the title bar or Escape without a cancel button
  }
}

QMessageBox::StandardButtons ToQtButtons(TMsgButtons buttons) {
  switch (buttons) {
    case mbOKCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case mbYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case mbYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case mbAbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case mbOK:
      break;
  }
  return QMessageBox::Ok;
}

TNoUserCheck noUserCheck;

TModalResult WriteToStderr(const TMessageBoxRequest& request) {
  std::fprintf(stderr, "%s: %s\n", request.Caption.toLocal8Bit().constData(), request.Text.toLocal8Bit().constData());
  std::fflush(stderr);
  // Written only with [Debugging] Debug on; safe from any thread.
  if (TMyApplication* app = MyApplication()) app->SaveToErrorLog(request.Caption + QStringLiteral(": ") + request.Text);
  return request.DefaultResult;
}

TModalResult ShowOnGuiThread(QWidget* owner, const TMessageBoxRequest& request) {
  QMessageBox box(ToQtIcon(request.Icon), request.Caption, request.Text, ToQtButtons(request.Buttons), owner);
  const QMessageBox::StandardButton defaultButton =
      ToQtButton(request.DefaultButton != mrNone ? request.DefaultButton : request.DefaultResult);
  if (box.button(defaultButton)) box.setDefaultButton(defaultButton);
  // A box with a short text is as narrow as its text, and a window manager cuts its title
  // ("War... - Verolant"). The box sizes itself from its layout's least width when it shows
  // (not from a width given to it): a row of that width widens it to what the title needs.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(TitleBarWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
  if (!owner) {
    // Without an owner the box stands in the middle of the primary screen.
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
      box.move(screen->availableGeometry().center() - box.rect().center());
  }
  return FromQtButton(box.exec());
}

}  // namespace

bool IsNonInteractive() {
  const QByteArray value = qgetenv("VEROLANT_NONINTERACTIVE");
  if (!value.isEmpty() && value != "0") return true;
  if (TerminationRequested()) return true;
  const QCoreApplication* app = QCoreApplication::instance();
  const bool onGuiThread = !app || QThread::currentThread() == app->thread();
  return onGuiThread && noUserCheck && noUserCheck();
}

TNoUserCheck SetNoUserCheck(TNoUserCheck check) { return std::exchange(noUserCheck, std::move(check)); }

TModalResult ExecMessageBox(QWidget* owner, const TMessageBoxRequest& request) {
  if (IsNonInteractive() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return WriteToStderr(request);
  if (QThread::currentThread() == qApp->thread()) return ShowOnGuiThread(owner, request);
  // A worker thread: the box is shown by the user-interface thread while the worker waits.
  // The start-up's check is asked there, where it may read the settings.
  TModalResult result = request.DefaultResult;
  QPointer<QWidget> guardedOwner(owner);
  QMetaObject::invokeMethod(
      qApp,
      [&] { result = IsNonInteractive() ? WriteToStderr(request) : ShowOnGuiThread(guardedOwner.data(), request); },
      Qt::BlockingQueuedConnection);
  return result;
}

void InstallMessageBoxHandler() {
  SetMessageBoxHandler([](const TMessageBoxRequest& request) {
    QWidget* owner = nullptr;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) owner = QApplication::activeWindow();
    return ExecMessageBox(owner, request);
  });
}
