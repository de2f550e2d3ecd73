#include "printers/ui/wait_for_peel_off_form.h"

#include "app/ui/termination_signals.h"
#include "app/ui/message_box_handler.h"
#include "printers/peel_off/status_channel.h"
#include "printers/ports/printer_port.h"
#include "printers/thermal_printer.h"

#include <QCoreApplication>
#include <cstdio>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <memory>

TWaitForPeelOffForm::TWaitForPeelOffForm(IStatusChannel* channel, TPrinters model, int labelToPrint,
                                         const TPeelOffWaitSettings& settings, QWidget* parent)
    : TLocalizedForm(parent), FChannel(channel), FModel(model), FSettings(settings) {
  setWindowTitle(QStringLiteral("Czekam..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowSystemMenuHint | Qt::WindowTitleHint);
  auto* layout = new QGridLayout(this);
  auto* caption = new QLabel(QStringLiteral("Czeka etykieta nr:"), this);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelToPrintLbl = new QLabel(QString::number(labelToPrint), this);
  LabelToPrintLbl->setObjectName(QStringLiteral("LabelToPrintLbl"));
  ErrorLbl = new QLabel(this);
  ErrorLbl->setObjectName(QStringLiteral("ErrorLbl"));
  ErrorLbl->setWordWrap(true);
  ErrorLbl->hide();
  CancelBtn = new QPushButton(QStringLiteral("Anuluj"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  layout->addWidget(caption, 0, 0);
  layout->addWidget(LabelToPrintLbl, 0, 1);
  layout->addWidget(ErrorLbl, 1, 0, 1, 2);
  layout->addWidget(CancelBtn, 2, 0, 1, 2, Qt::AlignHCenter);
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    FCancelled = true;
    reject();
  });
}

bool TWaitForPeelOffForm::Wait() {
  // The first question starts a fresh connection.
  if (FChannel) FChannel->Disconnect();
  QTimer::singleShot(FSettings.StartupDelayMs, this, [this] { Poll(); });
  return exec() == QDialog::Accepted;
}

void TWaitForPeelOffForm::Poll() {
  TPeelOffWaitHooks hooks;
  hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
  // A window closed by other means (Escape, the close box, a termination signal) gives up too.
  hooks.Cancelled = [this] { return FCancelled || !isVisible() || TerminationRequested(); };
  hooks.Sleep = [](int ms) { QThread::msleep(ms); };
  hooks.ShowError = [this](const QString& text) {
    ErrorLbl->setText(text);
    ErrorLbl->show();
  };
  const bool taken = RunPeelOffWait(FChannel, FModel, FSettings, hooks);
  done(taken ? QDialog::Accepted : QDialog::Rejected);
}

namespace {

// Without windows: the same questions, but none that nobody can answer (a printer that stays
// silent ends the print with its reason); a termination signal gives up.
bool WaitWithoutWindow(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings) {
  if (channel) channel->Disconnect();
  TPeelOffWaitHooks hooks;
  hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
  hooks.Cancelled = [] { return TerminationRequested(); };
  hooks.Sleep = [](int ms) { QThread::msleep(ms); };
  hooks.ShowError = [](const QString& text) {
    std::fprintf(stderr, "verolant: warning: %s\n", qPrintable(text));
    std::fflush(stderr);
  };
  if (channel && StatusLanguageOf(model) != TStatusLanguage::None) QThread::msleep(settings.StartupDelayMs);
  return RunUnattendedPeelOffWait(channel, model, settings, hooks);
}

}  // namespace

void InstallPeelOffWaitHandler() {
  SetPeelOffWaitHandler([](TThermalPrinter& printer, int labelNumber) {
    const std::unique_ptr<IStatusChannel> channel = StatusChannelOf(printer.Port());
    const TPeelOffWaitSettings settings = ReadPeelOffWaitSettings(printer.IniFile());
    if (IsNonInteractive()) return WaitWithoutWindow(channel.get(), printer.Model(), settings);
    TWaitForPeelOffForm form(channel.get(), printer.Model(), labelNumber, settings);
    return form.Wait();
  });
}
