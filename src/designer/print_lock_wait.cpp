#include "designer/print_lock_wait.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/localized_form.h"
#include "document/thermal_label.h"

// The notice of one wait: what is waited for (another station's lock of the file, the file
// itself, missing from its name, the printer's end of the job, a spooler's server), and Stop. Escape and the close box
// reject the dialog, which is a stop as well. A form of the program's own, so it is placed, kept on the screen and wide
// enough for its title as every dialog is.
class TLockWaitNoticeForm : public TLocalizedForm {
 public:
  TLockWaitNoticeForm(QWidget* owner, TPrintLockWait::TWaitsFor waitsFor, const QString& file, const QString& holder)
      : TLocalizedForm(owner), FWaitsFor(waitsFor), FFile(file), FHolder(holder) {
    setObjectName(QStringLiteral("LockWaitNotice"));
    setProperty("Tag", 1);  // laid out by its layout
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    MessageLbl = new QLabel(this);
    MessageLbl->setWordWrap(true);
    layout->addWidget(MessageLbl);
    StopBtn = new QPushButton(this);
    StopBtn->setObjectName(QStringLiteral("StopBtn"));
    layout->addWidget(StopBtn, 0, Qt::AlignHCenter);
    connect(StopBtn, &QPushButton::clicked, this, &QDialog::reject);
    FinishCreate();
  }

  void LocalizeFromRes() override {
    const bool lock = FWaitsFor == TPrintLockWait::LockHeld;
    const bool server = FWaitsFor == TPrintLockWait::ServerAnswer;
    const bool printer = FWaitsFor == TPrintLockWait::PrinterEnd || server;
    setWindowTitle(GetLangText(printer ? QStringLiteral("strPrintWaitsForPrinterTitle")
                               : lock  ? QStringLiteral("strPrintWaitsTitle")
                                       : QStringLiteral("strPrintWaitsForFileTitle")));
    QString text;
    if (server) {
      // The holder is the server, named in the text.
      text = FillPlaceholders(GetLangText(QStringLiteral("strPrintWaitsForPrintServer")), {FHolder, FFile});
    } else {
      text = FillPlaceholders(GetLangText(printer ? QStringLiteral("strPrintWaitsForPrinterEnd")
                                          : lock  ? QStringLiteral("strPrintWaitsForLock")
                                                  : QStringLiteral("strPrintWaitsForLabelFile")),
                              {FFile});
      if (!FHolder.isEmpty()) text += QStringLiteral("\n(") + FHolder + u')';
    }
    MessageLbl->setText(text);
    StopBtn->setText(GetLangText(QStringLiteral("strPrintWaitsStop")));
  }

  QLabel* MessageLbl = nullptr;
  QPushButton* StopBtn = nullptr;

 private:
  TPrintLockWait::TWaitsFor FWaitsFor;
  QString FFile;
  QString FHolder;
};

TPrintLockWait::TPrintLockWait(QWidget* owner, TThermalLabel& label)
    : FOwner(owner), FLabel(label), FKeptStopRequest(label.FStopRequested), FKeptNotice(label.FLockWaitNotice) {
  FLabel.FStopRequested = [this] { return StopRequested(); };
  FLabel.FLockWaitNotice.Begins = [this](const QString& file, const QString& holder) { Begin(file, holder); };
  FLabel.FLockWaitNotice.NameAwaited = [this](const QString& file) { BeginNameWait(file); };
  FLabel.FLockWaitNotice.PrinterEndAwaited = [this](const QString& port) { BeginPrinterEndWait(port); };
  FLabel.FLockWaitNotice.ServerAwaited = [this](const QString& queue, const QString& server) {
    BeginServerWait(queue, server);
  };
  FLabel.FLockWaitNotice.Ends = [this] { End(); };
}

TPrintLockWait::~TPrintLockWait() {
  FForm.reset();
  FLabel.FStopRequested = FKeptStopRequest;
  FLabel.FLockWaitNotice = FKeptNotice;
}

void TPrintLockWait::Begin(const QString& file, const QString& holder) {
  if (FKeptNotice.Begins) FKeptNotice.Begins(file, holder);
  Show(LockHeld, file, holder);
}

void TPrintLockWait::BeginNameWait(const QString& file) {
  if (FKeptNotice.NameAwaited) FKeptNotice.NameAwaited(file);
  Show(NameMissing, file, {});
}

void TPrintLockWait::BeginPrinterEndWait(const QString& port) {
  if (FKeptNotice.PrinterEndAwaited) FKeptNotice.PrinterEndAwaited(port);
  Show(PrinterEnd, port, {});
}

void TPrintLockWait::BeginServerWait(const QString& queue, const QString& server) {
  if (FKeptNotice.ServerAwaited) FKeptNotice.ServerAwaited(queue, server);
  Show(ServerAnswer, queue, server);
}

void TPrintLockWait::Show(TWaitsFor waitsFor, const QString& file, const QString& holder) {
  QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : FOwner.data();
  FForm = std::make_unique<TLockWaitNoticeForm>(owner, waitsFor, file, holder);
  QObject::connect(FForm.get(), &QDialog::rejected, [this] { FStopped = true; });
  FForm->show();
  FForm->raise();
  FForm->activateWindow();
}

void TPrintLockWait::End() {
  FForm.reset();
  if (FKeptNotice.Ends) FKeptNotice.Ends();
}

bool TPrintLockWait::StopRequested() {
  // Asked between labels as well: events are served here only while a wait shows.
  if (FForm) QCoreApplication::processEvents(QEventLoop::AllEvents);
  return FStopped || (FKeptStopRequest && FKeptStopRequest());
}
