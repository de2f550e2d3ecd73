#include "designer/print_lock_wait.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "document/thermal_label.h"

// The notice of one wait: what is waited for, and Stop. Escape and the close box reject the
// dialog, which is a stop as well.
class TLockWaitNoticeForm : public QDialog {
 public:
  TLockWaitNoticeForm(QWidget* owner, const QString& file, const QString& holder) : QDialog(owner) {
    setObjectName(QStringLiteral("LockWaitNotice"));
    setWindowTitle(GetLangText(QStringLiteral("strPrintWaitsTitle")));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    MessageLbl = new QLabel(this);
    MessageLbl->setWordWrap(true);
    QString text = FillPlaceholders(GetLangText(QStringLiteral("strPrintWaitsForLock")), {file});
    if (!holder.isEmpty()) text += QStringLiteral("\n(") + holder + u')';
    MessageLbl->setText(text);
    layout->addWidget(MessageLbl);
    StopBtn = new QPushButton(GetLangText(QStringLiteral("strPrintWaitsStop")), this);
    StopBtn->setObjectName(QStringLiteral("StopBtn"));
    layout->addWidget(StopBtn, 0, Qt::AlignHCenter);
    connect(StopBtn, &QPushButton::clicked, this, &QDialog::reject);
  }

  QLabel* MessageLbl = nullptr;
  QPushButton* StopBtn = nullptr;
};

TPrintLockWait::TPrintLockWait(QWidget* owner, TThermalLabel& label)
    : FOwner(owner), FLabel(label), FKeptStopRequest(label.FStopRequested), FKeptNotice(label.FLockWaitNotice) {
  FLabel.FStopRequested = [this] { return StopRequested(); };
  FLabel.FLockWaitNotice.Begins = [this](const QString& file, const QString& holder) { Begin(file, holder); };
  FLabel.FLockWaitNotice.Ends = [this] { End(); };
}

TPrintLockWait::~TPrintLockWait() {
  FForm.reset();
  FLabel.FStopRequested = FKeptStopRequest;
  FLabel.FLockWaitNotice = FKeptNotice;
}

void TPrintLockWait::Begin(const QString& file, const QString& holder) {
  if (FKeptNotice.Begins) FKeptNotice.Begins(file, holder);
  QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : FOwner.data();
  FForm = std::make_unique<TLockWaitNoticeForm>(owner, file, holder);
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
