#include "designer/main_form.h"

#include <QMdiArea>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), FMdiArea(new QMdiArea(this)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Verolant"));
  setCentralWidget(FMdiArea);
  resize(1024, 720);
}
