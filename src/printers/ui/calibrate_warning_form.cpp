/*
 * Asks the user to confirm a sensor calibration and then sends it to the printer.
 * CalibrateSensorWithWarning shows the dialog in a scope of its own, and only an accepted dialog
 * leads on to the wait cursor, the printer session and the calibration command.
 */
#include "printers/ui/calibrate_warning_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "printers/printer_session.h"
#include "printers/thermal_printer.h"

namespace {

QString CalibrateText(const char* key) { return GetLangText(QString::fromLatin1(key)); }

// The wait cursor for one scope.
class TCalibrateWaitCursor {
 public:
  TCalibrateWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  // Qt keeps override cursors on a stack, so each set needs one restore. The destructor gives it
  // even when the session throws.
  ~TCalibrateWaitCursor() { QApplication::restoreOverrideCursor(); }
  TCalibrateWaitCursor(const TCalibrateWaitCursor&) = delete;
  TCalibrateWaitCursor& operator=(const TCalibrateWaitCursor&) = delete;
};

}  // namespace

TCalibrateWarningForm::TCalibrateWarningForm(QWidget* parent) : TLocalizedForm(parent) {
  setProperty("Tag", 1);
  auto* main = new QVBoxLayout(this);
  for (const QString& text :
       {CalibrateText("strCalibrateQuestion1") + u'?', CalibrateText("strCalibrateQuestion2") + u'.'}) {
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    main->addWidget(label);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  CalibrateBtn = new QPushButton(CalibrateText("strCalibrate"), this);
  CalibrateBtn->setObjectName(QStringLiteral("OKBtn"));
  // An auto-default button would take Enter while it has the focus. Without that, Enter goes to
  // the default button, Cancel, even then.
  CalibrateBtn->setAutoDefault(false);
  CancelBtn = new QPushButton(CalibrateText("strCancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setDefault(true);
  buttons->addWidget(CalibrateBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  main->addLayout(buttons);
  connect(CalibrateBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
}

void TCalibrateWarningForm::LocalizeFromRes() { setWindowTitle(CalibrateText("strPaperSensorCalibration")); }

bool CalibrateSensorWithWarning(TThermalPrinter& printer, QWidget* parent) {
  {
    // The inner scope destroys the dialog before the port is opened.
    TCalibrateWarningForm warning(parent);
    if (warning.exec() != QDialog::Accepted) return false;
  }
  // Declared before the session, so it is destroyed after it: the wait cursor stays until the
  // session has ended.
  TCalibrateWaitCursor wait;
  TPrinterSession session(printer);
  session.Open();
  printer.CalibrateSensor();
  session.Close();
  return true;
}
