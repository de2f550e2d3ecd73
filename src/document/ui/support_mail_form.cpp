/*
 * Collects a support message with its attachments in a form, packs them, and sends them by SMTP or
 * through the desktop's mail program, or saves them as a ZIP. TfrmSendMail checks the fields and
 * turns them into a TSupportRequest, then runs a modal TfrmCreateMessage, whose worker thread
 * builds and delivers the package and whose Status and Error it reads afterwards. The worker
 * reaches widgets only by posting steps to the user-interface thread, and an atomic cancel flag
 * tells it to stop. CheckMailConfiguration uses the same pattern of window and worker to refresh
 * the mail settings from a configuration URL.
 */
#include "document/ui/support_mail_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "document/support/support_transport.h"

namespace {

// The INI section that keeps the sender's name, return address and phone number from one opening
// of the form to the next.
const QString EmailSection = QStringLiteral("email");

// Plain ASCII ranges are compared because QChar's own letter and digit tests would also let
// accented and non-Latin characters into an address.
bool IsAsciiWordChar(QChar c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Runs step on the object's thread and waits for it (the object's thread is the user
// interface's, which runs the window's event loop meanwhile).
template <typename F>
void OnWindowThread(QObject* window, F step, bool wait = false) {
  // A queued step still waiting when the window is destroyed is dropped by Qt, so it cannot run on
  // a dead window. With wait set, the caller blocks until the step has run; called that way from
  // the window's own thread, it would deadlock.
  QMetaObject::invokeMethod(window, std::move(step), wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

}  // namespace

// isDigit alone also accepts digits of other scripts, hence the extra limit to codes below 128. An
// empty text passes; CheckFields has already refused it by its length.
bool IsValidPhoneText(const QString& phone) {
  for (const QChar c : phone)
    if (!(c.isDigit() && c.unicode() < 128) && !QStringLiteral("()+-").contains(c)) return false;
  return true;
}

bool IsValidReturnAddress(const QString& text) {
  const QString address = text.trimmed();
  const qsizetype at = address.indexOf('@');
  if (address.size() < 5 || at < 0) return false;
  for (const QChar c : address.left(at))
    if (!IsAsciiWordChar(c) && c != '.') return false;
  const QStringList pieces = address.mid(at + 1).split('.');
  for (const QString& piece : pieces) {
    if (piece.isEmpty()) return false;
    for (const QChar c : piece)
      if (!IsAsciiWordChar(c)) return false;
  }
  return true;
}

// Blocks its caller for up to 120000 ms (two minutes), so it is run from the worker thread of
// TfrmCreateMessage. A program that does not start, is still running at the limit, crashes or
// exits with a code other than 0 gives false. Success means that xdg-email accepted the message,
// not that the user has sent it.
bool RunXdgEmail(const QString& to, const QString& subject, const QString& body, const QStringList& attachments) {
  QStringList arguments{"--subject", subject, "--body", body};
  for (const QString& file : attachments) arguments << "--attach" << file;
  arguments << to;
  QProcess process;
  process.start(QStringLiteral("xdg-email"), arguments);
  return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// ---- The package window ----

TfrmCreateMessage::TfrmCreateMessage(TSupportRequest request, TSupportRoad road, TSupportMailSettings server,
                                     QString fileToSave, TSupportLabelSource label, bool attachLabel,
                                     bool attachDatabase, bool attachGraphics, TMailProgramRunner mailProgram,
                                     std::function<bool(const QStringList&)> confirm, QWidget* parent)
    : TLocalizedForm(parent),
      FRequest(std::move(request)),
      FRoad(road),
      FServer(std::move(server)),
      FFileToSave(std::move(fileToSave)),
      FLabel(std::move(label)),
      FAttachLabel(attachLabel),
      FAttachDatabase(attachDatabase),
      FAttachGraphics(attachGraphics),
      FMailProgram(std::move(mailProgram)),
      FConfirm(std::move(confirm)),
      FFolder(std::make_unique<QTemporaryDir>()) {
  setObjectName(QStringLiteral("frmCreateMessage"));
  setProperty("Tag", 1);
  lbInformation = new QLabel(this);
  pbProgress = new QProgressBar(this);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(QStringLiteral("CancelBtn"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbInformation);
  layout->addWidget(pbProgress);
  layout->addWidget(btnCancel, 0, Qt::AlignRight);
  // The flag is set before the window closes, so the worker can already be stopping when the
  // destructor comes to wait for it.
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    FCancel = true;
    reject();
  });
  // The mail program reads its attachments after xdg-email has returned: they stay.
  if (FRoad == TSupportRoad::MailProgram) FFolder->setAutoRemove(false);
  FinishCreate();
}

// The thread has to end before the members go, because Work uses FRequest, FFolder and the
// callbacks. The wait is cut into 20 ms slices with event processing between them: a worker
// blocked in its confirmation step needs this thread to run that step, and a plain wait would
// leave both waiting for each other. FThread is null when the window was never shown or its folder
// could not be made.
TfrmCreateMessage::~TfrmCreateMessage() {
  FCancel = true;
  if (FThread) {
    // A question the worker waits for is answered (as "no") while it ends.
    while (!FThread->wait(20)) QCoreApplication::processEvents();
    delete FThread;
  }
}

// Reads FRoad and btnCancel, so it may run only once the constructor has set both. The text of
// lbInformation is left to SetStatus.
void TfrmCreateMessage::LocalizeFromRes() {
  setWindowTitle(GetLangText(FRoad == TSupportRoad::SaveToFile ? "strWriteToFile" : "strCreateEmailData"));
  btnCancel->setText(GetLangText("strCancel"));
}

void TfrmCreateMessage::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // A window can receive more than one show event; only the first may start a worker.
  if (FStarted) return;
  FStarted = true;
  SetStatus(GetLangText("strPleaseWait") + "\n" + GetLangText("strPrepareData"));
  // The label is read (and a never-saved one saved) here, on the user-interface thread.
  if (!FFolder->isValid()) {
    // Posted although this already is the window's thread: Finish then runs from the event loop of
    // exec, whereas closing the dialog inside its own show event would come before that loop has
    // started.
    OnWindowThread(this, [this] { Finish(false, FFolder->errorString()); });
    return;
  }
  // FRequest has to be complete before the thread starts. Work reads it without a lock, which
  // holds only because this thread does not change it afterwards.
  if (FAttachLabel && FLabel.Fill) FLabel.Fill(FRequest, FFolder->path(), FAttachDatabase, FAttachGraphics);
  FThread = QThread::create([this] { Work(); });
  FThread->start();
}

void TfrmCreateMessage::SetStatus(const QString& text) { lbInformation->setText(text); }

// The body of the worker thread: build the package, then save it, or ask for consent and send it.
// Each way out posts Finish exactly once, since that is what closes the window; a new early return
// has to do the same.
void TfrmCreateMessage::Work() {
  TSupportProgress progress;
  progress.Cancel = &FCancel;
  progress.Step = [this](int done, int total) {
    OnWindowThread(this, [this, done, total] {
      // The maximum goes first because QProgressBar ignores a value outside its range: step 150 of
      // 200 would be lost while the maximum is still the default 100.
      pbProgress->setMaximum(total);
      pbProgress->setValue(done);
    });
  };
  // A copy, so that compression can be forced for a saved package without changing the member.
  TSupportRequest request = FRequest;
  // A saved package is always the ZIP.
  if (FRoad == TSupportRoad::SaveToFile) request.Compress = true;
  const TSupportPackage package = BuildSupportPackage(request, FFolder->path(), progress);
  // The flag is tested as well as the result, since Cancel may have been pressed after the package
  // was complete.
  if (!package.Ok || FCancel) {
    // Copied out because the posted step runs later, when the local package may be gone. The box
    // naming the missing file comes before Finish, which closes the window; no error text is
    // passed on, so the form adds only its general message.
    const QString missing = package.MissingFile;
    OnWindowThread(this, [this, missing] {
      if (!missing.isEmpty())
        ShowMessageBox(GetLangText("strWarning"), FillPlaceholders(GetLangText("strFileNotFound"), {missing}),
                       TMsgIcon::Warning);
      Finish(false, QString());
    });
    return;
  }
  if (FRoad == TSupportRoad::SaveToFile) {
    // A package without a ZIP file counts as not saved.
    const bool saved = !package.ZipFile.isEmpty() && SaveSupportZip(package.ZipFile, FFileToSave);
    OnWindowThread(this, [this, saved] { Finish(saved, QString()); });
    return;
  }
  // When a ZIP was made it goes alone, in place of the single files it was made from.
  const QStringList attachments = package.ZipFile.isEmpty() ? package.Files : QStringList{package.ZipFile};
  bool agreed = true;
  // Taking the locals by reference works only because the last argument makes the worker wait for
  // the answer. The step tests the flag again, so a question still queued when the user cancels,
  // or when the destructor processes events, is answered "no" without a box. With no attachments
  // there is nothing to ask.
  if (FConfirm && !attachments.isEmpty())
    OnWindowThread(
        this, [this, &agreed, &attachments] { agreed = !FCancel && FConfirm(attachments); }, true);
  if (!agreed || FCancel) {
    OnWindowThread(this, [this] { Finish(false, QString()); });
    return;
  }
  OnWindowThread(this, [this] { SetStatus(GetLangText("strSendMessage")); });
  // The user's text comes first, followed by the information lines gathered while the package was
  // built.
  const QString body = request.Body + "\n" + package.InfoLines.join('\n');
  bool sent = false;
  QString error;
  if (FRoad == TSupportRoad::MailProgram) {
    // The callback runs on the worker thread, so it must not touch widgets. It returns no error
    // text; error stays empty on this road and is filled only by the SMTP one.
    sent = FMailProgram && FMailProgram(request.To, request.Subject, body, attachments);
  } else {
    TSupportMail mail{request.ReturnEmail, request.To, request.Subject, body, attachments};
    sent = SendSupportMail(FServer, mail, FCancel, error);
  }
  OnWindowThread(this, [this, sent, error] { Finish(sent, error); });
}

// Runs on the window's thread and stores the outcome for SendOrSave to read after exec. After
// Cancel the dialog is already hidden, and the visibility test keeps a late result from accepting
// a dialog that was rejected.
void TfrmCreateMessage::Finish(bool status, const QString& error) {
  Status = status;
  Error = error;
  if (isVisible()) accept();
}

// ---- The form ----

TfrmSendMail::TfrmSendMail(TMyIniFile& ini, TSupportMailSettings server, std::optional<TSupportLabelSource> label,
                           QString appName, QString programVersion, QWidget* parent)
    : TLocalizedForm(parent),
      FIni(ini),
      FServer(std::move(server)),
      FLabel(std::move(label)),
      FAppName(std::move(appName)),
      FProgramVersion(std::move(programVersion)) {
  setObjectName(QStringLiteral("frmSendMail"));
  setProperty("Tag", 1);
  cbmailTo = new QComboBox(this);
  edFirstName = new QLineEdit(this);
  edLastName = new QLineEdit(this);
  edReturnEmail = new QLineEdit(this);
  // The validator only limits which characters can be typed; the form of the whole address is
  // checked by CheckFields.
  edReturnEmail->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9._@]*")), edReturnEmail));
  edPhoneNumber = new QLineEdit(this);
  edPhoneNumber->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9()+\\-]*")), edPhoneNumber));
  edSubjectPrefix = new QLineEdit(this);
  edSubjectPrefix->setEnabled(false);
  edSubject = new QLineEdit(this);
  meBody = new QPlainTextEdit(this);
  lbFileList = new QListWidget(this);
  btnAdd = new QPushButton(this);
  btnDelete = new QPushButton(this);
  cbAttachActiveLabel = new QCheckBox(this);
  cbAttachDatabase = new QCheckBox(this);
  cbAttachExternalGraphics = new QCheckBox(this);
  cbAttachProgramConfig = new QCheckBox(this);
  cbCompress = new QCheckBox(this);
  cbExternalEmailClient = new QCheckBox(this);
  btnSend = new QPushButton(this);
  btnSaveToFile = new QPushButton(this);
  btnClose = new QPushButton(this);
  // With Close as the default button, Enter in a line edit does not start sending.
  btnClose->setDefault(true);

  auto* grid = new QGridLayout;
  int row = 0;
  // The captions are unnamed labels in column 0, and LocalizeFromRes finds them by row. These five
  // fields take rows 0 to 4 and the subject row 5, so a change of order here needs the same change
  // in its list of keys.
  for (QWidget* field :
       std::initializer_list<QWidget*>{cbmailTo, edFirstName, edLastName, edReturnEmail, edPhoneNumber}) {
    grid->addWidget(new QLabel(this), row, 0);
    grid->addWidget(field, row++, 1, 1, 2);
  }
  grid->addWidget(new QLabel(this), row, 0);
  grid->addWidget(edSubjectPrefix, row, 1);
  grid->addWidget(edSubject, row++, 2);
  grid->setColumnStretch(2, 1);
  auto* files = new QHBoxLayout;
  files->addWidget(lbFileList, 1);
  auto* fileButtons = new QVBoxLayout;
  fileButtons->addWidget(btnAdd);
  fileButtons->addWidget(btnDelete);
  fileButtons->addStretch();
  files->addLayout(fileButtons);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {btnSend, btnSaveToFile, btnClose}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(meBody, 1);
  // The caption of the file list. LocalizeFromRes finds it as item 2 of this layout, after the
  // grid (0) and the body (1), so nothing may be inserted before it without changing that index.
  layout->addWidget(new QLabel(this));
  layout->addLayout(files);
  for (QCheckBox* box : {cbAttachActiveLabel, cbAttachDatabase, cbAttachExternalGraphics, cbAttachProgramConfig,
                         cbCompress, cbExternalEmailClient})
    layout->addWidget(box);
  layout->addLayout(buttons);

  ChooseSaveFile = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("ZIP (*.zip)"));
  };
  ChooseFileToAdd = [this] { return QFileDialog::getOpenFileName(this); };
  MailProgram = &RunXdgEmail;
  // Called on the user-interface thread while the worker waits. An answer other than mrYes makes
  // Work finish without sending.
  ConfirmAttachments = [](const QStringList& files) {
    return ShowMessageBox(GetLangText("strInformation"),
                          GetLangText("strAttachmentsToSend") + "\n\n" + files.join('\n'), TMsgIcon::Question, mbYesNo,
                          mrYes) == mrYes;
  };

  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    const QString file = ChooseFileToAdd ? ChooseFileToAdd() : QString();
    if (!file.isEmpty()) lbFileList->addItem(file);
  });
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    const QList<QListWidgetItem*> selected = lbFileList->selectedItems();
    // Deleting a QListWidgetItem also takes it out of its list.
    if (!selected.isEmpty()) delete selected.first();
  });
  // clicked is emitted for the user's action and not for setChecked, so code that sets this box
  // has to call UpdateLabelBoxes itself, as the constructor does below.
  connect(cbAttachActiveLabel, &QCheckBox::clicked, this, [this] { UpdateLabelBoxes(); });
  connect(btnSend, &QPushButton::clicked, this, [this] {
    if (!CheckFields()) return;
    // Only the SMTP road needs a configured host; the external mail program works without one.
    if (!cbExternalEmailClient->isChecked() && FServer.Host.isEmpty()) {
      ShowMessageBox(GetLangText("strWarning"), GetLangText("strNoMailServer"), TMsgIcon::Warning);
      return;
    }
    SendOrSave(cbExternalEmailClient->isChecked() ? TSupportRoad::MailProgram : TSupportRoad::Smtp, QString());
  });
  connect(btnSaveToFile, &QPushButton::clicked, this, [this] {
    // A saved package has to pass the same field checks as a sent one, but needs no mail server.
    if (!CheckFields()) return;
    const QString file =
        ChooseSaveFile ? ChooseSaveFile(QCoreApplication::applicationDirPath() + "/FileToSend.zip") : QString();
    if (!file.isEmpty()) SendOrSave(TSupportRoad::SaveToFile, file);
  });

  cbAttachProgramConfig->setChecked(true);
  cbAttachActiveLabel->setChecked(FLabel.has_value());
  cbAttachActiveLabel->setEnabled(FLabel.has_value());
  UpdateLabelBoxes();
  edFirstName->setText(FIni.ReadString(EmailSection, "FirstName", QString()));
  edLastName->setText(FIni.ReadString(EmailSection, "LastName", QString()));
  edReturnEmail->setText(FIni.ReadString(EmailSection, "ReturnEmail", QString()));
  edPhoneNumber->setText(FIni.ReadString(EmailSection, "PhoneNumber", QString()));
  // The combo box and EmailAdresses are filled in step, so that index i of one belongs to index i
  // of the other; Request relies on this to turn the chosen name into an address.
  for (const TSupportRecipient& recipient : SupportRecipients(FServer.Recipients)) {
    cbmailTo->addItem(recipient.Name);
    EmailAdresses << recipient.Address;
  }
  cbmailTo->setCurrentIndex(cbmailTo->count() > 0 ? 0 : -1);
  cbCompress->setChecked(true);
  edSubjectPrefix->setText("[" + FAppName + "]");
  FinishCreate();
}

// The texts are written as typed, without trimming or the checks of CheckFields, so a half-filled
// form also comes back at the next opening. The edits still exist here, since Qt deletes child
// widgets only in the base class destructor.
TfrmSendMail::~TfrmSendMail() {
  // Kept however the form was closed.
  FIni.WriteString(EmailSection, "FirstName", edFirstName->text());
  FIni.WriteString(EmailSection, "LastName", edLastName->text());
  FIni.WriteString(EmailSection, "ReturnEmail", edReturnEmail->text());
  FIni.WriteString(EmailSection, "PhoneNumber", edPhoneNumber->text());
}

void TfrmSendMail::LocalizeFromRes() {
  setWindowTitle(GetLangText("strPrepareMessage"));
  // Depends on the grid being item 0 of the main layout and on six rows in the order of the keys
  // below.
  const auto* grid = qobject_cast<QGridLayout*>(qobject_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
  const char* keys[] = {"strMailTo", "strFirstName", "strLastName", "strReturnEMail", "strPhoneNumber", "strSubject"};
  for (int row = 0; row < 6; ++row)
    if (auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget()))
      label->setText(GetLangText(keys[row]) + ":");
  if (auto* attachments = qobject_cast<QLabel*>(layout()->itemAt(2)->widget()))
    attachments->setText(GetLangText("strAttachments"));
  btnAdd->setText(GetLangText("strAddAttachment"));
  btnDelete->setText(GetLangText("strDeleteAttachment"));
  cbAttachActiveLabel->setText(GetLangText("strAttachActiveLabel"));
  cbAttachDatabase->setText(GetLangText("strAttachDatabase"));
  cbAttachExternalGraphics->setText(GetLangText("strAttachExternalGraphics"));
  cbAttachProgramConfig->setText(GetLangText("strAttachProgramConfig"));
  cbCompress->setText(GetLangText("strCompressAttachment"));
  cbExternalEmailClient->setText(GetLangText("strExternalEmailClient"));
  btnSaveToFile->setText(GetLangText("strSaveToFile"));
  btnSend->setText(GetLangText("strSendEmail"));
  btnClose->setText(GetLangText("strClose"));
}

// Forces both dependent boxes to follow the label box: clearing it clears and disables them,
// ticking it ticks them again. With a label whose database cannot be attached, the graphics box is
// ticked while the database box stays clear and disabled. Clearing matters as well as disabling,
// because SendOrSave reads only the checked state.
void TfrmSendMail::UpdateLabelBoxes() {
  const bool label = FLabel.has_value() && cbAttachActiveLabel->isChecked();
  const bool database = label && FLabel->DatabaseAttachable;
  cbAttachDatabase->setEnabled(database);
  cbAttachDatabase->setChecked(database);
  cbAttachExternalGraphics->setEnabled(label);
  cbAttachExternalGraphics->setChecked(label);
}

// Stops at the first bad field, shows its message and moves the focus there, so the user sees one
// box at a time.
bool TfrmSendMail::CheckFields() {
  const auto refuse = [](QLineEdit* field, const char* key) {
    ShowMessageBox(MessageCaption(TMsgIcon::Error), GetLangText(key), TMsgIcon::Error);
    field->setFocus();
    return false;
  };
  if (edFirstName->text().trimmed().size() < 2) return refuse(edFirstName, "strFirstNameTooShort");
  if (edLastName->text().trimmed().size() < 2) return refuse(edLastName, "strLastNameTooShort");
  const QString phone = edPhoneNumber->text().trimmed();
  // Length is tested before characters, which gives each fault its own message: "12-34" has 5
  // characters and is too short, while "12 3456" is long enough but is refused for its space.
  if (phone.size() < 6) return refuse(edPhoneNumber, "strPhoneNumberTooShort");
  if (!IsValidPhoneText(phone)) return refuse(edPhoneNumber, "strIncorrectPhoneNumber");
  if (!IsValidReturnAddress(edReturnEmail->text())) return refuse(edReturnEmail, "strIncorrectEmailAdress");
  return true;
}

// Takes the state of the form as plain values, so the worker never has to read a widget. What
// comes from the label is not included; the label's Fill adds it when the package window is shown.
TSupportRequest TfrmSendMail::Request() const {
  TSupportRequest request;
  request.ReturnEmail = edReturnEmail->text().trimmed();
  request.Subject = edSubjectPrefix->text().trimmed() + " " + edSubject->text().trimmed();
  const int selected = cbmailTo->currentIndex();
  // With no recipients the combo box has index -1 and the address stays empty.
  request.To = selected >= 0 && selected < EmailAdresses.size() ? EmailAdresses[selected].trimmed() : QString();
  request.Body = meBody->toPlainText();
  request.FirstName = edFirstName->text().trimmed();
  request.LastName = edLastName->text().trimmed();
  request.PhoneNumber = edPhoneNumber->text().trimmed();
  request.AttachProgramConfig = cbAttachProgramConfig->isChecked();
  request.Compress = cbCompress->isChecked();
  request.ProgramVersion = FProgramVersion;
  request.IniPath = FIni.FileName();
  for (int i = 0; i < lbFileList->count(); ++i) request.AddedFiles << lbFileList->item(i)->text();
  return request;
}

// Returns whether the package was sent or saved. The package window lives until this function
// returns, so after Cancel the message box appears first, and the window's destructor then waits
// for the worker to end.
bool TfrmSendMail::SendOrSave(TSupportRoad road, const QString& fileToSave) {
  // Without a label an empty source is passed; its box is then unchecked and disabled, so Fill is
  // not called.
  TfrmCreateMessage window(Request(), road, FServer, fileToSave, FLabel.value_or(TSupportLabelSource{}),
                           cbAttachActiveLabel->isChecked(), cbAttachDatabase->isChecked(),
                           cbAttachExternalGraphics->isChecked(), MailProgram, ConfirmAttachments, this);
  window.exec();
  QString text;
  if (road == TSupportRoad::SaveToFile)
    text = GetLangText(window.Status ? "strFileWasSaved" : "strFileWasNotSaved");
  else
    text = GetLangText(window.Status ? "strEmailWasSent" : "strEmailWasNotSent");
  // The detail is added only on failure and only when there is one, as with an SMTP error; a
  // cancelled run shows the general text alone.
  if (!window.Status && !window.Error.isEmpty()) text += "\n\n" + window.Error;
  ShowMessageBox(GetLangText("strInformation"), text, window.Status ? TMsgIcon::Information : TMsgIcon::Warning);
  return window.Status;
}

// ---- The help-desk configuration ----

namespace {

// Modal window that fetches the help-desk configuration on a worker thread and applies it to the
// caller's settings on the user-interface thread. The settings are held by reference and must
// outlive the window.
class TfrmEmailConfigCheck : public TLocalizedForm {
 public:
  TfrmEmailConfigCheck(TSupportMailSettings& settings, QWidget* parent) : TLocalizedForm(parent), FSettings(settings) {
    setProperty("Tag", 1);
    lbInformation = new QLabel(this);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbInformation);
    layout->addWidget(btnCancel, 0, Qt::AlignRight);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
      FCancel = true;
      reject();
    });
    FinishCreate();
  }
  // A plain wait is enough here, unlike in TfrmCreateMessage, because this worker only posts
  // queued steps and never blocks on the window's thread. A step still queued is dropped with the
  // window.
  ~TfrmEmailConfigCheck() override {
    FCancel = true;
    if (FThread) {
      FThread->wait();
      delete FThread;
    }
  }
  void LocalizeFromRes() override {
    setWindowTitle(GetLangText("strCheckConfigutarion"));
    btnCancel->setText(GetLangText("strCancel"));
  }

 protected:
  void showEvent(QShowEvent* event) override {
    TLocalizedForm::showEvent(event);
    // The thread pointer doubles as the mark that the check has started, so a second show event
    // does nothing.
    if (FThread) return;
    lbInformation->setText(GetLangText("strServerCheck"));
    // Copied before the thread starts, so the worker does not touch FSettings, which belongs to
    // the caller.
    const QString url = FSettings.ConfigurationURL;
    const QString caFile = FSettings.CAFile;
    FThread = QThread::create([this, url, caFile] {
      QString error;
      const std::optional<QByteArray> xml = FetchHelpDeskConfig(url, caFile, FCancel, error);
      OnWindowThread(this, [this, xml] {
        // The step may already be queued when the user presses Cancel; the settings then stay as
        // they were.
        if (FCancel) return;
        lbInformation->setText(GetLangText("strConfigActualization"));
        // Taken only when the user is still waiting for it.
        if (xml) ApplyHelpDeskConfig(*xml, FSettings);
        // Closes the window after a failed fetch too, leaving the settings unchanged.
        accept();
      });
    });
    FThread->start();
  }

 private:
  QLabel* lbInformation;
  QPushButton* btnCancel;
  TSupportMailSettings& FSettings;
  // Atomic because the window's thread sets it while the fetch on the worker thread reads it.
  std::atomic_bool FCancel{false};
  QThread* FThread = nullptr;
};

}  // namespace

// Blocks until the fetch ends or the user cancels, and updates settings in place. An empty URL
// means there is nothing to fetch, and no window appears. The result of exec is not used: the
// caller goes on with whatever settings it then has.
void CheckMailConfiguration(TSupportMailSettings& settings, QWidget* owner) {
  if (settings.ConfigurationURL.isEmpty()) return;
  TfrmEmailConfigCheck window(settings, owner);
  window.exec();
}
