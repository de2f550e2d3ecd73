#pragma once
// The support e-mail: the form in which the user writes to the help desk (TfrmSendMail), the
// window that builds and sends or saves the package on a worker thread (TfrmCreateMessage),
// and the window that reads the help-desk configuration first (TfrmEmailConfigCheck).
// Status and progress reach the windows from the workers through queued calls only.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "app/ui/localized_form.h"
#include "document/support/support_mail_settings.h"
#include "document/support/support_package.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class TMyIniFile;

// The active label as the support form sees it; none without a label window.
struct TSupportLabelSource {
  bool DatabaseAttachable = false;  // the label's table is open and is a file
  // Fills the label part of the request (on the user-interface thread). A label never saved
  // is saved into folder first, under a name of its own.
  std::function<void(TSupportRequest& request, const QString& folder, bool database, bool graphics)> Fill;
};

// What the package window does with the package.
enum class TSupportRoad { Smtp, MailProgram, SaveToFile };

// The mail program road: xdg-email with --subject, --body, one --attach per file and the
// address. Replaceable for tests. True when the program started and ended well.
using TMailProgramRunner =
    std::function<bool(const QString& to, const QString& subject, const QString& body, const QStringList& attachments)>;
bool RunXdgEmail(const QString& to, const QString& subject, const QString& body, const QStringList& attachments);

class TfrmCreateMessage : public TLocalizedForm {
  Q_OBJECT

 public:
  TfrmCreateMessage(TSupportRequest request, TSupportRoad road, TSupportMailSettings server, QString fileToSave,
                    TSupportLabelSource label, bool attachLabel, bool attachDatabase, bool attachGraphics,
                    TMailProgramRunner mailProgram, std::function<bool(const QStringList&)> confirm,
                    QWidget* parent = nullptr);
  ~TfrmCreateMessage() override;

  QLabel* lbInformation;
  QProgressBar* pbProgress;
  QPushButton* btnCancel;
  bool Status = false;  // sent or saved
  QString Error;        // why not, when known

  void LocalizeFromRes() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Work();
  void SetStatus(const QString& text);
  void Finish(bool status, const QString& error);

  TSupportRequest FRequest;
  TSupportRoad FRoad;
  TSupportMailSettings FServer;
  QString FFileToSave;
  TSupportLabelSource FLabel;
  bool FAttachLabel, FAttachDatabase, FAttachGraphics;
  TMailProgramRunner FMailProgram;
  std::function<bool(const QStringList&)> FConfirm;
  std::unique_ptr<class QTemporaryDir> FFolder;
  std::atomic_bool FCancel{false};
  QThread* FThread = nullptr;
  bool FStarted = false;
};

class TfrmSendMail : public TLocalizedForm {
  Q_OBJECT

 public:
  TfrmSendMail(TMyIniFile& ini, TSupportMailSettings server, std::optional<TSupportLabelSource> label, QString appName,
               QString programVersion, QWidget* parent = nullptr);
  ~TfrmSendMail() override;

  QComboBox* cbmailTo;
  QLineEdit* edFirstName;
  QLineEdit* edLastName;
  QLineEdit* edReturnEmail;
  QLineEdit* edPhoneNumber;
  QLineEdit* edSubjectPrefix;
  QLineEdit* edSubject;
  QPlainTextEdit* meBody;
  QListWidget* lbFileList;
  QPushButton* btnAdd;
  QPushButton* btnDelete;
  QCheckBox* cbAttachActiveLabel;
  QCheckBox* cbAttachDatabase;
  QCheckBox* cbAttachExternalGraphics;
  QCheckBox* cbAttachProgramConfig;
  QCheckBox* cbCompress;
  QCheckBox* cbExternalEmailClient;
  QPushButton* btnSend;
  QPushButton* btnSaveToFile;
  QPushButton* btnClose;
  QStringList EmailAdresses;

  // Replaceable for tests: the file to save to (empty: cancelled), the file to add, the mail
  // program, and the question before sending (the list of attachments; true: send).
  std::function<QString(const QString& suggested)> ChooseSaveFile;
  std::function<QString()> ChooseFileToAdd;
  TMailProgramRunner MailProgram;
  std::function<bool(const QStringList& files)> ConfirmAttachments;

  void LocalizeFromRes() override;
  // The checks before sending or saving; false after the message box, the field focused.
  bool CheckFields();
  // Builds the request and runs the package window; its status.
  bool SendOrSave(TSupportRoad road, const QString& fileToSave);

 private:
  void UpdateLabelBoxes();
  TSupportRequest Request() const;
  TMyIniFile& FIni;
  TSupportMailSettings FServer;
  std::optional<TSupportLabelSource> FLabel;
  QString FAppName;
  QString FProgramVersion;
};

// The phone number's characters (digits and "()+-") and the return address's form.
bool IsValidPhoneText(const QString& phone);
bool IsValidReturnAddress(const QString& address);

// Fetches the help-desk configuration (when settings name one) in a window with Cancel, and
// takes what it names into settings. Nothing is shown when it fails.
void CheckMailConfiguration(TSupportMailSettings& settings, QWidget* owner);
