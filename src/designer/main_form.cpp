#include "designer/main_form.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QTimer>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), FMdiArea(new QMdiArea(this)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Verolant"));
  setCentralWidget(FMdiArea);
  resize(1024, 720);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A measuring hook, not a feature: the start-up benchmark (bench/startup_ratio.sh) times the
  // process from exec to the main window shown, so it ends the run on the next event-loop turn.
  if (qEnvironmentVariableIsSet("VEROLANT_QUIT_WHEN_SHOWN")) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
