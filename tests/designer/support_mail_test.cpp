// The support e-mail form driven as a user would: its checks, the package saved to a file,
// the mail program road (xdg-email replaced by a recording script), and a never-saved label
// attached from the main window without changing its window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/message_box_handler.h"
#include "app/user_messages.h"
#include "designer/mdi_child.h"
#include "designer/program_dialogs.h"
#include "document/support/support_servers.h"
#include "document/ui/support_mail_form.h"
#include "support/designer_test_env.h"
#include "support/modal_dialog_script.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/widget_input.h"
#include "support/python.h"

namespace {

// Lists a package's contents by running Python's zipfile module and keeping the first word of each
// row. A file name with a blank inside would come back cut at the blank. When Python does not
// finish within a minute the expectation fails, yet the function still returns whatever was read,
// so the caller's comparison reports as well.
QStringList ZipNames(const QString& zipFile) {
  QProcess python;
  python.start(TestEnv::Python(), {"-m", "zipfile", "-l", zipFile});
  EXPECT_TRUE(python.waitForFinished(60000));
  QStringList names;
  // The listing starts with a row of column titles, which mid(1) drops. In the other rows the name
  // is padded with blanks before date and size, so the text up to the first blank is the name.
  for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(1))
    names << line.section(' ', 0, 0);
  return names;
}

// Takes over the program's message boxes for as long as it lives: the text is recorded and the
// default answer returned at once, so no modal box stops a test. The handler captures this
// object's address, so the object must stay where it was built until the destructor puts the
// previous handler back.
struct TBoxes {
  QStringList Texts;
  TMessageBoxHandler Previous;
  TBoxes() {
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Texts.append(request.Text);
      return request.DefaultResult;
    });
  }
  ~TBoxes() { SetMessageBoxHandler(Previous); }
};

// Gives each test an empty folder, an INI file inside it and recorded message boxes. The INI
// belongs to the fixture, so it outlives a form held in a test body and can still take what that
// form stores on closing.
class SupportMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDesignerModules();
    folder = TestEnv::FreshFolder("support_mail");
    ini = std::make_unique<TMyIniFile>(folder + "/Verolant.ini");
    ini->WriteString("Users", "User1Password", "hash-of-a-password");
    ini->UpdateFile();
    boxes.Texts.clear();  // the first start's notice of the modules
  }
  // Builds a shown form in which every checked field holds a valid value, so a test can spoil one
  // field and know that the refusal comes from it. Called without a host it leaves the server
  // unset, which SendingWithoutAServerSaysSo relies on.
  std::unique_ptr<TfrmSendMail> Form(const QString& host = {}) {
    TSupportMailSettings server;
    server.Host = host;
    // One recipient per line, in both accepted shapes: a shown name and an address parted by a
    // bar, and an address alone.
    server.Recipients = "Help desk|help@example.org\nsales@example.org";
    auto form = std::make_unique<TfrmSendMail>(*ini, server, std::nullopt, "Verolant", "3.1");
    form->show();
    Type(form->edFirstName, "Anna");
    Type(form->edLastName, "Nowak");
    Type(form->edPhoneNumber, "+48-123456");
    Type(form->edReturnEmail, "anna.nowak@example.org");
    Type(form->edSubject, "Printing stops");
    form->meBody->setPlainText("The printer stops.");
    return form;
  }
  QString folder;
  std::unique_ptr<TMyIniFile> ini;
  TBoxes boxes;
};

TEST(SupportMailChecks, ReturnAddressesAndPhoneNumbers) {
  const std::pair<const char*, bool> addresses[] = {
      {"anna.nowak@example", true}, {"a_b@x.org", true}, {"abc@", false}, {"a@b..c", false},    {"a@b-c.org", false},
      {"an na@x.org", false},       {"a@b.c.", false},   {"ab@c", false}, {"ania@x.org", true}, {"a-b@x.org", false},
  };
  // The table fixes a rule of the program's own, not the full mail standard: a domain without a
  // dot and an underscore pass, while a blank, two dots in a row, a closing dot and a hyphen on
  // either side of the @ are refused.
  for (const auto& [address, valid] : addresses) EXPECT_EQ(IsValidReturnAddress(address), valid) << address;
  EXPECT_TRUE(IsValidPhoneText("+48(12)-345"));
  EXPECT_FALSE(IsValidPhoneText("123 456")) << "a blank inside";
  EXPECT_FALSE(IsValidPhoneText("12a456"));
}

// Each case spoils one field of an otherwise valid form and expects CheckFields to return false
// after exactly one box. The form left over from the last case then shows what closing stores.
TEST_F(SupportMailTest, TheFormRefusesShortOrBadFieldsAndKeepsTheSenderAfterClosing) {
  auto form = Form();
  struct TCase {
    std::function<void()> Set;
    const char* Key;
  };
  // The lambdas capture the pointer variable by reference, so they act on whichever form it holds
  // when they run, not on the one present here. " N " has three characters but counts as one once
  // trimmed, and "123 4567" is long enough to get past the length check and fail on its blank.
  const TCase cases[] = {
      {[&] { form->edFirstName->setText("A"); }, "strFirstNameTooShort"},
      {[&] { form->edLastName->setText(" N "); }, "strLastNameTooShort"},
      {[&] { form->edPhoneNumber->setText("12345"); }, "strPhoneNumberTooShort"},
      {[&] { form->edPhoneNumber->setText("123 4567"); }, "strIncorrectPhoneNumber"},
      {[&] { form->edReturnEmail->setText("anna@example..org"); }, "strIncorrectEmailAdress"},
  };
  for (const TCase& c : cases) {
    auto fresh = Form();
    // The new form moves into the variable the lambdas use, and the form of the case before is
    // destroyed at the end of this pass. After the loop the variable holds the form with the bad
    // e-mail address.
    form.swap(fresh);
    // Cleared after the form is built and before the check, so that the comparison below sees the
    // boxes of CheckFields alone.
    boxes.Texts.clear();
    c.Set();
    EXPECT_FALSE(form->CheckFields()) << c.Key;
    EXPECT_EQ(boxes.Texts, QStringList{GetLangText(c.Key)}) << c.Key;
  }
  // Without a label window the label's boxes are off; recipients without "|" are addresses.
  EXPECT_FALSE(form->cbAttachActiveLabel->isEnabled());
  EXPECT_FALSE(form->cbAttachDatabase->isChecked());
  EXPECT_FALSE(form->cbAttachExternalGraphics->isChecked());
  EXPECT_EQ(form->cbmailTo->itemText(1), "sales@example.org");
  // The address list runs parallel to the combo box: entry 0 is the part after the bar, entry 1
  // the whole line.
  EXPECT_EQ(form->EmailAdresses, (QStringList{"help@example.org", "sales@example.org"}));
  EXPECT_EQ(form->edSubjectPrefix->text(), "[Verolant]");
  // Destroying the form is what leaves the sender in the INI. The fields are stored as typed,
  // without the checks, so the refused address is expected there too.
  form.reset();
  EXPECT_EQ(ini->ReadString("email", "ReturnEmail", ""), "anna@example..org");
  EXPECT_EQ(ini->ReadString("email", "FirstName", ""), "Anna");
}

// Help > Report an error, Send with nothing filled in: the refusal is the program's box for a
// field refused, captioned as an error over an error's icon.
TEST_F(SupportMailTest, SendWithEmptyFieldsIsRefusedInAnErrorBox) {
  TDesignerUnderTest designer;
  InstallProgramDialogs(*designer.MainForm);
  // Takes the fixture's recorder out and keeps it for later, because this test needs the program's
  // real QMessageBox to read its caption and icon.
  const TMessageBoxHandler recording = SetMessageBoxHandler({});
  InstallMessageBoxHandler();
  QStringList shown;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Both scripts have to be set before the call that opens their window: Run and the click on Send
  // do not return while their dialogs are open.
  WhenModal<TfrmSendMail>([&](TfrmSendMail& form) {
    form.edFirstName->clear();
    WhenModal<QMessageBox>([&](QMessageBox& box) {
      shown << box.windowTitle() << box.text();
      icon = box.icon();
      box.accept();
    });
    Click(form.btnSend);
    // The refusal leaves the form open, so it must be closed here for Run to return.
    form.reject();
  });
  designer.MainForm->Dialogs().Run(TDesignerDialog::ReportError, {designer.MainForm.get(), nullptr, nullptr});
  SetMessageBoxHandler(recording);
  EXPECT_EQ(shown, (QStringList{GetLangText("strError"), GetLangText("strFirstNameTooShort")}));
  EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST_F(SupportMailTest, SavingReplacesTheChosenFileWithThePackage) {
  auto form = Form();
  form->cbCompress->setChecked(false);  // a saved package is the ZIP all the same
  const QString target = folder + "/FileToSend.zip";
  // The old content is no ZIP. Had it been kept, the listing at the end could not give the two
  // names.
  WriteAll(target, "an older file");
  form->ChooseSaveFile = [&](const QString&) { return target; };
  Click(form->btnSaveToFile);
  EXPECT_EQ(boxes.Texts.last(), GetLangText("strFileWasSaved"));
  EXPECT_EQ(ZipNames(target), (QStringList{"Verolant.ini", "VerolantInfo.txt"}));
}

TEST_F(SupportMailTest, SendingWithoutAServerSaysSo) {
  auto form = Form();
  bool ran = false;
  // The assignment inside the return does two jobs: it notes the call and reports success to the
  // form.
  form->MailProgram = [&](const QString&, const QString&, const QString&, const QStringList&) { return ran = true; };
  Click(form->btnSend);
  EXPECT_EQ(boxes.Texts, QStringList{GetLangText("strNoMailServer")});
  EXPECT_FALSE(ran);
}

TEST_F(SupportMailTest, TheMailProgramGetsSubjectBodyAndEachAttachment) {
  const QString bin = folder + "/bin";
  const QString record = folder + "/xdg-email.args";
  // The script writes one line per argument, so an argument that itself has several lines, such as
  // the mail's body, fills several entries of the record.
  WriteAll(bin + "/xdg-email",
           QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n").arg(record).toUtf8());
  // Without the execute right the search through PATH would pass over the script.
  QFile::setPermissions(bin + "/xdg-email", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ScopedEnv env;
  // The test's folder comes first, so the script is found before an installed xdg-email.
  env.Set("PATH", bin + ":" + qEnvironmentVariable("PATH"));
  // The package stays for the mail program, which reads it after xdg-email has returned: made in
  // this test's folder, it goes with it rather than staying in the system's temporary folder.
  const QString temporary = folder + "/tmp";
  // Qt takes its temporary folder from TMPDIR, and that folder has to exist before the package's
  // own folder can be made in it.
  QDir().mkpath(temporary);
  env.Set("TMPDIR", temporary);
  auto form = Form();
  form->cbExternalEmailClient->setChecked(true);
  // Uncompressed, the files are attached one by one. That is why two --attach options are expected
  // further down.
  form->cbCompress->setChecked(false);
  WriteAll(folder + "/notes.txt", "notes");
  form->lbFileList->addItem(folder + "/notes.txt");
  Click(form->btnSend);
  EXPECT_EQ(boxes.Texts.last(), GetLangText("strEmailWasSent"));
  // args[3] is the first line of the body, and the phone number is found as an entry of its own
  // because the body goes on over more lines.
  const QStringList args = QString::fromUtf8(ReadAll(record)).split('\n');
  ASSERT_GE(args.size(), 8);
  EXPECT_EQ(args[0], "--subject");
  EXPECT_EQ(args[1], "[Verolant] Printing stops");
  EXPECT_EQ(args[2], "--body");
  EXPECT_EQ(args[3], "The printer stops.");
  EXPECT_TRUE(args.contains("Phone number: +48-123456"));
  EXPECT_EQ(args.count("--attach"), 2) << "the INI copy and the added file";
  EXPECT_TRUE(args.contains(folder + "/notes.txt"));
  EXPECT_TRUE(args.contains("help@example.org"));
  EXPECT_TRUE(boxes.Texts.first().startsWith(GetLangText("strAttachmentsToSend"))) << "the list is shown first";
  const QStringList kept = QDir(temporary).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(kept.size(), 1) << "the package's folder";
  EXPECT_TRUE(args.contains(temporary + "/" + kept.first() + "/Verolant.ini")) << args.join('|').toStdString();
  EXPECT_TRUE(QDir(temporary).removeRecursively());
}

TEST_F(SupportMailTest, AServerWithoutStartTlsGetsNothingAndTheWindowSaysNotSent) {
  // Asks the same interpreter that runs the server below, since the module may be installed for
  // one Python and missing in another.
  QProcess probe;
  probe.start("/usr/bin/python3", {"-c", "import aiosmtpd"});
  if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
    GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/deps.sh)";
  WriteAll(folder + "/smtp.py", SmtpServerScript);
  TPythonPeer plain;
  ASSERT_TRUE(plain.Start("/usr/bin/python3", folder + "/smtp.py", {folder, "plain"}));
  // The sender comes from the INI here instead of being typed: the form reads this section when it
  // is built. A missing value would end in a field's refusal and the server would not be reached.
  ini->WriteString("email", "FirstName", "Anna");
  ini->WriteString("email", "LastName", "Nowak");
  ini->WriteString("email", "PhoneNumber", "123456");
  ini->WriteString("email", "ReturnEmail", "anna@example.org");
  TSupportMailSettings server;
  server.Host = "127.0.0.1";
  server.Port = plain.Port;
  server.Recipients = "help@example.org";
  TfrmSendMail mail(*ini, server, std::nullopt, "Verolant", "3.1");
  mail.show();
  Click(mail.btnSend);
  EXPECT_TRUE(boxes.Texts.last().startsWith(GetLangText("strEmailWasNotSent"))) << boxes.Texts.last().toStdString();
  EXPECT_TRUE(QDir(folder).entryList({"*.eml"}).isEmpty());
}

TEST_F(SupportMailTest, ANeverSavedLabelIsAttachedAndKeepsItsWindowState) {
  TDesignerUnderTest designer;
  InstallProgramDialogs(*designer.MainForm);
  designer.MainForm->LabelNewItemClick();
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  // The test means nothing for a label that already has a file, so it stops here if the new window
  // is not marked as new.
  ASSERT_TRUE(window->NewLabel);
  const QString name = window->Name();
  const QString target = folder + "/package.zip";
  WhenModal<TfrmSendMail>([&](TfrmSendMail& form) {
    Type(form.edFirstName, "Anna");
    Type(form.edLastName, "Nowak");
    Type(form.edPhoneNumber, "123456");
    Type(form.edReturnEmail, "anna@example.org");
    form.ChooseSaveFile = [&](const QString&) { return target; };
    Click(form.btnSaveToFile);
    form.reject();
  });
  // The second entry of the context is the label window to attach; the test with empty fields
  // passes null there.
  designer.MainForm->Dialogs().Run(TDesignerDialog::ReportError, {designer.MainForm.get(), window, nullptr});
  EXPECT_TRUE(ZipNames(target).contains("Label.vlx"));
  EXPECT_TRUE(window->NewLabel);
  EXPECT_EQ(window->Name(), name);
}

TEST(HelpDeskCheck, TakesTheServedConfigurationAndCancelKeepsTheSettings) {
  // This test has no fixture, so it records the boxes itself; a real one would block it.
  TBoxes boxes;
  const QString folder = TestEnv::FreshFolder("help_desk_window");
  if (!MakeLocalCertificate(folder)) GTEST_SKIP() << "openssl is not installed";
  WriteAll(folder + "/verolantconfig.xml",
           "<VerolantConfig><Server><Host>smtp.local</Host><Port> 2525 </Port></Server>"
           "<HelpDesk><Adress Name='Desk'>desk@example.org</Adress></HelpDesk></VerolantConfig>");
  WriteAll(folder + "/server.py", HttpsServerScript);
  TPythonPeer server;
  ASSERT_TRUE(server.Start(TestEnv::Python(), folder + "/server.py", {folder}));

  TSupportMailSettings settings;
  // The local certificate is named as the authority to check against, since no system store knows
  // it.
  settings.CAFile = folder + "/cert.pem";
  settings.ConfigurationURL = QString("https://127.0.0.1:%1/verolantconfig.xml").arg(server.Port);
  CheckMailConfiguration(settings, nullptr);
  EXPECT_EQ(settings.Host, "smtp.local");
  // The blanks around the number in the served file are expected to be ignored.
  EXPECT_EQ(settings.Port, 2525);
  EXPECT_EQ(settings.Recipients, "Desk|desk@example.org");

  TSupportMailSettings stalled;
  stalled.Host = "kept.host";
  stalled.CAFile = folder + "/cert.pem";
  stalled.ConfigurationURL = QString("https://127.0.0.1:%1/stall").arg(server.Port);
  // Set before the call, which runs a modal window until the request ends. The click is delayed by
  // 300 ms so that it falls while the request is waiting, and the timer is tied to the window, so
  // it lapses if the window goes first.
  WhenModal<TLocalizedForm>([](TLocalizedForm& window) {
    QTimer::singleShot(300, &window, [&window] { Click(window.findChild<QPushButton*>("CancelBtn")); });
  });
  CheckMailConfiguration(stalled, nullptr);
  EXPECT_EQ(stalled.Host, "kept.host");

  TSupportMailSettings plain;
  plain.Host = "kept.host";
  plain.ConfigurationURL = QString("http://127.0.0.1:%1/verolantconfig.xml").arg(server.Port);
  CheckMailConfiguration(plain, nullptr);
  EXPECT_EQ(plain.Host, "kept.host") << "plain http is refused";
}

}  // namespace
