/*
 * Keeps the user informed while a port accepts no data, and ends by itself when the port recovers.
 * Wait runs the dialog modally with a timer that calls Poll; the installed handler returns Wait's
 * result to the port writer.
 */
#include "printers/ui/no_printer_connection_form.h"

#include "app/language.h"
#include "app/ui/message_box_handler.h"
#include "app/user_messages.h"
#include "printers/ports/printer_port.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kPollMs = 100;
}

TNoPrinterConnectionForm::TNoPrinterConnectionForm(TCommDevice& port, QWidget* parent)
    : TLocalizedForm(parent), FPort(port) {
  setObjectName(QStringLiteral("NoPrinterConnectionForm"));
  setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  TextLbl = new QLabel(this);
  TextLbl->setAlignment(Qt::AlignCenter);
  layout->addWidget(TextLbl);
  CancelBtn = new QPushButton(this);
  layout->addWidget(CancelBtn, 0, Qt::AlignCenter);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  FTimer = new QTimer(this);
  FTimer->setInterval(kPollMs);
  connect(FTimer, &QTimer::timeout, this, &TNoPrinterConnectionForm::Poll);
  LocalizeFromRes();
  // Comes after LocalizeFromRes, since the size depends on the translated texts.
  setFixedSize(sizeHint());
}

void TNoPrinterConnectionForm::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strNoConnectionCaption")));
  TextLbl->setText(GetLangText(QStringLiteral("strReconnectingToPrinter")));
  CancelBtn->setText(GetLangText(QStringLiteral("strCancel")));
}

void TNoPrinterConnectionForm::Poll() {
  if (PortOutputClear(FPort)) done(mrOk);
}

int TNoPrinterConnectionForm::Wait() {
  // The timer runs only while the dialog does, so Poll cannot finish a dialog that isn't open.
  FTimer->start();
  const int result = exec();
  FTimer->stop();
  // Closing by Esc or the title bar makes exec return 0, which is neither of the two promised
  // results and is turned into mrCancel.
  return result == mrOk ? mrOk : mrCancel;  // closing the window is giving up
}

void InstallNoPrinterConnectionWindow() {
  SetNoPrinterConnectionHandler([](TCommDevice& port) {
    // With nobody to press Cancel, a modal window could block the program for good.
    if (IsNonInteractive()) return int(mrCancel);
    TNoPrinterConnectionForm form(port);
    return form.Wait();
  });
}
