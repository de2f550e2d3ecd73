#include "app/ui/modal_through_hiding.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>

int ExecSurvivingHide(QDialog& dialog) {
  const QPointer<QDialog> guard(&dialog);
  dialog.setResult(0);
  dialog.setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  bool done = false;
  const QMetaObject::Connection finished = QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
    done = true;
    loop.quit();
  });
  dialog.show();
  // A dialog done while it showed has nothing left to wait for.
  if (!done) loop.exec(QEventLoop::DialogExec);
  if (!guard) return QDialog::Rejected;
  QObject::disconnect(finished);
  // Ended from outside (the event loops were told to end): the dialog goes as well.
  if (dialog.isVisible()) dialog.hide();
  return dialog.result();
}
