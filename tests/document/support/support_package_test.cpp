// The support package and its roads: saved as a ZIP (read back by Python's zipfile and
// configparser), the help-desk configuration (read from memory and fetched over https only)
// and the mail (sent only over STARTTLS to a local aiosmtpd, read back by Python's email).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

#include "document/label_file_io.h"
#include "document/support/support_mail_settings.h"
#include "document/support/support_package.h"
#include "document/support/support_transport.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support_servers.h"
#include "support/python.h"

namespace {

// What Python makes of a ZIP: its entry names, the INI copy's sections, and the texts of the
// entries named.
QJsonObject ReadZipWithPython(const QString& zipFile) {
  // With -c, the first argument after the script is sys.argv[1], so the path needs no quoting
  // inside the Python text. configparser turns option names to lower case and keeps section names
  // as written, which is why callers ask for "region" and "lastprinter". strict=False accepts
  // repeated keys, and without interpolation a "%" in a value stays as it is.
  QProcess python;
  python.start(TestEnv::Python(), {"-c",
                                   "import zipfile,configparser,json,sys\n"
                                   "z=zipfile.ZipFile(sys.argv[1])\n"
                                   "names=z.namelist()\n"
                                   "ini=configparser.RawConfigParser(strict=False,interpolation=None)\n"
                                   "ini.read_string(z.read('Verolant.ini').decode('utf-8'))\n"
                                   "print(json.dumps({'names':names,'sections':ini.sections(),"
                                   "'ini':{s:dict(ini[s]) for s in ini.sections()},"
                                   "'info':z.read('VerolantInfo.txt').decode('utf-8')}))",
                                   zipFile});
  // EXPECT and not ASSERT, as ASSERT needs a function that returns void. A missing INI or
  // information entry makes z.read raise, so the exit code below tells of it.
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // When the script failed there is no output and this gives an empty object, so the caller's
  // comparisons fail instead of crashing.
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// One user's problem report with its files on disk: a label, a picture and an INI full of secrets.
// GoogleTest makes a new fixture object for each test, so a test may change the request freely
// before it builds the package.
class SupportPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TestEnv::FreshFolder("support_package");
    // Plain text under a .vlx name, not the zlib data the label copy test writes; the package must
    // still be built and hold the entry.
    WriteAll(folder + "/label.vlx", "<label/>");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(folder + "/logo.png"));
    // Secrets in each shape the filter must know: whole sections, connection strings split by
    // semicolons and by blanks, and single keys. Nearly every secret value differs, so a leak
    // names its source. LastPrinter, Region and the server parts must survive, which shows that
    // the filter does not simply drop everything.
    WriteAll(folder + "/Verolant.ini",
             "[Settings]\nLastPrinter=33\n"
             "[Users]\nUser1Name=admin\nUser1Password=$argon2id$hash\n"
             "[SupportMail]\nHost=mail.example\nPassword=mailsecret\n"
             "[Numbering]\nUniqueValuesDatabaseConnectionString=Driver=PostgreSQL;Server=db;UID=bob;PWD=dbsecret\n"
             "[Log]\nDatabaseConnectionString=Provider=X;User ID=ann;Password=logsecret;Data Source=log\n"
             "[SavingToLog]\nDatabaseConnectionString=host=127.0.0.1 port=5432 dbname=log user=logwriter "
             "password=LogSecret42\n"
             "[Other]\nPassword=plain\n"
             "[Cloud]\nApiToken=tok-123\nSecret=sec-456\nclient_secret=sec-789\nAccess-Key=key-012\nRegion=eu\n");
    request.ReturnEmail = "anna@example.org";
    request.Subject = "[Verolant] Printing stops";
    request.Body = "The printer stops after the first label.";
    request.FirstName = "Anna";
    request.LastName = "Nowak";
    request.PhoneNumber = "+48 123456";
    request.ProgramVersion = "3.1";
    request.IniPath = folder + "/Verolant.ini";
    request.LabelFile = folder + "/label.vlx";
    // The second file exists on a Linux machine, so its absence from the package shows that it was
    // refused and not just not found.
    request.Pictures = {{"Logo", folder + "/logo.png"}, {"Secrets", "/etc/passwd"}};
  }
  QString folder;
  TSupportRequest request;
};

TEST_F(SupportPackageTest, TheSavedZipHoldsTheLabelAFilteredIniAndTheInformation) {
  // QTemporaryDir deletes its folder when it goes out of scope, so it has to live until the
  // package has been saved elsewhere.
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  // These two flags go with a DatabaseName that is a whole connection string; the information text
  // must then show it without its user and password.
  request.TableOpen = true;
  request.ConnectionStringDatabase = true;
  request.DatabaseName = "Driver=PostgreSQL;Server=labels;UID=carl;PWD=tablesecret";
  const TSupportPackage package = BuildSupportPackage(request, work.path(), {});
  ASSERT_TRUE(package.Ok);
  const QString target = folder + "/FileToSend.zip";
  // The target is there beforehand, so the save has to replace it; a plain QFile::copy returns
  // false when the target exists.
  WriteAll(target, "an older file the user agreed to replace");
  ASSERT_TRUE(SaveSupportZip(package.ZipFile, target));

  const QJsonObject zip = ReadZipWithPython(target);
  QStringList names;
  for (const QJsonValue& name : zip["names"].toArray()) names << name.toString();
  // The comparison includes the order: label, pictures, INI copy, information text. An entry added
  // to the package has to be added here at its place.
  EXPECT_EQ(names, (QStringList{"label.vlx", "logo.png", "Verolant.ini", "VerolantInfo.txt"}))
      << "the password file a picture object names is not attached";
  QStringList sections;
  for (const QJsonValue& section : zip["sections"].toArray()) sections << section.toString();
  EXPECT_FALSE(sections.contains("Users"));
  EXPECT_FALSE(sections.contains("SupportMail"));
  // The whole INI copy as one text, so a secret is found under whatever section or key it ended
  // up.
  const QString iniText = QJsonDocument(zip["ini"].toObject()).toJson();
  // The search is for bare substrings: a harmless value added to the fixture's INI that contains
  // "ann", "bob" or "plain" would fail here too.
  for (const char* secret : {"argon2id", "mailsecret", "dbsecret", "logsecret", "LogSecret42", "logwriter", "plain",
                             "bob", "ann", "tok-123", "sec-456", "sec-789", "key-012"})
    EXPECT_FALSE(iniText.contains(secret)) << secret;
  EXPECT_EQ(zip["ini"]["Cloud"]["region"].toString(), "eu") << "keys that are no secret stay";
  EXPECT_TRUE(iniText.contains("Server=db")) << "the rest of a connection string stays";
  // Compared as a whole: user and password go together with the blanks before them, and the
  // remaining pairs keep their order.
  EXPECT_EQ(zip["ini"]["SavingToLog"]["databaseconnectionstring"].toString(), "host=127.0.0.1 port=5432 dbname=log");
  EXPECT_EQ(zip["ini"]["Settings"]["lastprinter"].toString(), "33");

  const QString info = zip["info"].toString();
  // The first text ties subject, a rule of 80 dashes and body together in that order. System and
  // disk are checked by their label only, as what follows depends on the machine.
  for (const QString& expected :
       {QString("[Verolant] Printing stops\n" + QString(80, '-') + "\nThe printer stops after the first label.\n"),
        QString("Program version: 3.1"), QString("First Name: Anna"), QString("Last Name: Nowak"),
        QString("Email: anna@example.org"), QString("Phone number: +48 123456"), QString("\nSystem: "),
        QString("\nDisk: /"), QString("Label Name: " + request.LabelFile),
        QString("Object Name: \"Logo\"  Graphics File Name: " + folder + "/logo.png"),
        QString("Config File: " + request.IniPath)})
    EXPECT_TRUE(info.contains(expected)) << expected.toStdString() << "\n" << info.toStdString();
  EXPECT_FALSE(info.contains("/etc/passwd"));
  // This match ends at "labels" and does not look at what follows; the two checks after it make
  // sure that the user and password are gone.
  EXPECT_TRUE(info.contains("Connection String: Driver=PostgreSQL;Server=labels")) << info.toStdString();
  EXPECT_FALSE(info.contains("tablesecret"));
  EXPECT_FALSE(info.contains("carl"));
}

TEST_F(SupportPackageTest, AMissingAddedFileStopsAndTwoFilesOfOneNameStayTwoEntries) {
  QTemporaryDir work;
  request.AddedFiles = {folder + "/nothing.txt"};
  TSupportPackage package = BuildSupportPackage(request, work.path(), {});
  EXPECT_FALSE(package.Ok);
  // The path comes back exactly as it was requested, so the user can be told which file to look
  // for, and no ZIP path is given.
  EXPECT_EQ(package.MissingFile, folder + "/nothing.txt");
  EXPECT_TRUE(package.ZipFile.isEmpty());

  WriteAll(folder + "/a/notes.txt", "one");
  WriteAll(folder + "/b/notes.txt", "two");
  request.AddedFiles = {folder + "/a/notes.txt", folder + "/b/notes.txt"};
  // A work folder of its own, so nothing from the failed attempt can be taken for a part of this
  // package.
  QTemporaryDir again;
  package = BuildSupportPackage(request, again.path(), {});
  ASSERT_TRUE(package.Ok);
  QStringList names;
  for (const QJsonValue& name : ReadZipWithPython(package.ZipFile)["names"].toArray()) names << name.toString();
  // The ZIP format allows two entries of one name and namelist gives both. Only the count is
  // checked, as reading by name would return just one of the two texts.
  EXPECT_EQ(names.count("notes.txt"), 2);
}

TEST_F(SupportPackageTest, CancelStopsBeforeTheNextFile) {
  QTemporaryDir work;
  std::atomic_bool cancel{false};
  int steps = 0;
  TSupportProgress progress;
  // The progress keeps a pointer to the flag, so the flag must outlive the build.
  progress.Cancel = &cancel;
  // The flag is raised from inside the first step. A count of exactly one afterwards shows that
  // the build looked at it before taking the next file.
  progress.Step = [&](int, int) {
    ++steps;
    cancel = true;
  };
  const TSupportPackage package = BuildSupportPackage(request, work.path(), progress);
  EXPECT_FALSE(package.Ok);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(package.ZipFile.isEmpty());
}

TEST(HelpDeskConfig, TheDocumentReplacesWhatItNames) {
  struct TCase {
    const char* Name;
    QByteArray Xml;
    QString Host;
    int Port;
    // One recipient a line, written as "name|address", or the address alone when the document
    // gives no name.
    QString Recipients;
  };
  // The first row is used again after the loop by its index, so it has to stay first. Its blanks
  // around host, port, name and address must be trimmed: " 2525 " gives 2525. The other rows must
  // leave the old settings untouched.
  const TCase cases[] = {
      {"server and recipients",
       "<VerolantConfig><Server><Host> smtp.help.example </Host><Port> 2525 </Port>"
       "<User>aGVscEBleGFtcGxl</User><Password>c2VjcmV0</Password></Server>"
       "<HelpDesk><Adress Name=' Help desk '> help@example.org </Adress><Adress>sales@example.org</Adress>"
       "</HelpDesk></VerolantConfig>",
       "smtp.help.example", 2525, "Help desk|help@example.org\nsales@example.org"},
      {"port that is no number", "<VerolantConfig><Server><Port>abc</Port></Server></VerolantConfig>", "old.host", 587,
       "old@example.org"},
      {"another root", "<OtherConfig><Server><Host>evil</Host></Server></OtherConfig>", "old.host", 587,
       "old@example.org"},
      {"empty texts and no addresses", "<VerolantConfig><Server><Host> </Host></Server><HelpDesk/></VerolantConfig>",
       "old.host", 587, "old@example.org"},
      {"not XML", "<VerolantConfig", "old.host", 587, "old@example.org"},
  };
  for (const TCase& c : cases) {
    // New settings for each row, so no row sees what another one set. The port is not set here:
    // the 587 expected in four rows is the default of TSupportMailSettings.
    TSupportMailSettings settings;
    settings.Host = "old.host";
    settings.Recipients = "old@example.org";
    ApplyHelpDeskConfig(c.Xml, settings);
    EXPECT_EQ(settings.Host, c.Host) << c.Name;
    EXPECT_EQ(settings.Port, c.Port) << c.Name;
    EXPECT_EQ(settings.Recipients, c.Recipients) << c.Name;
  }
  TSupportMailSettings settings;
  ApplyHelpDeskConfig(cases[0].Xml, settings);
  // The document carries user and password encoded, while the settings hold them as plain text.
  EXPECT_EQ(settings.User, "help@example");
  EXPECT_EQ(settings.Password, "secret");
  // The way back from the stored text to a list: lines are split into recipients and each line at
  // its "|".
  const auto recipients = SupportRecipients(settings.Recipients);
  ASSERT_EQ(recipients.size(), 2);
  EXPECT_EQ(recipients[0].Name, "Help desk");
  EXPECT_EQ(recipients[0].Address, "help@example.org");
  EXPECT_EQ(recipients[1].Name, "sales@example.org") << "an address alone is also its name";
}

TEST(HelpDeskConfig, IsFetchedOnlyOverVerifiedHttps) {
  std::atomic_bool cancel{false};
  QString error;
  // Stands before the certificate is made, so it is checked also where openssl is missing and the
  // rest is skipped.
  EXPECT_FALSE(FetchHelpDeskConfig("http://127.0.0.1:1/verolantconfig.xml", {}, cancel, error));
  EXPECT_FALSE(error.isEmpty());

  const QString folder = TestEnv::FreshFolder("help_desk_https");
  if (!MakeLocalCertificate(folder)) GTEST_SKIP() << "openssl is not installed";
  WriteAll(folder + "/verolantconfig.xml", "<VerolantConfig><Server><Host>smtp.local</Host></Server></VerolantConfig>");
  WriteAll(folder + "/server.py", HttpsServerScript);
  TPythonPeer server;
  ASSERT_TRUE(server.Start(TestEnv::Python(), folder + "/server.py", {folder}));
  const QString url = QString("https://127.0.0.1:%1/verolantconfig.xml").arg(server.Port);

  // No CA file is given, so a certificate made on the spot has nobody to vouch for it. The next
  // call differs only in naming that certificate, so trust alone decides between the two results.
  EXPECT_FALSE(FetchHelpDeskConfig(url, {}, cancel, error)) << "a certificate nobody trusts is refused";
  const auto xml = FetchHelpDeskConfig(url, folder + "/cert.pem", cancel, error);
  ASSERT_TRUE(xml) << error.toStdString();
  TSupportMailSettings settings;
  EXPECT_TRUE(ApplyHelpDeskConfig(*xml, settings));
  EXPECT_EQ(settings.Host, "smtp.local");

  // A stalled download ends when the user cancels.
  std::optional<QByteArray> stalled = QByteArray("not yet");
  // The worker writes the result through a reference, and this thread reads it only after wait has
  // returned. It starts with a value, so a fetch that never assigned it would fail the last check.
  QThread* fetch = QThread::create([&] {
    QString ignored;
    stalled = FetchHelpDeskConfig(QString("https://127.0.0.1:%1/stall").arg(server.Port), folder + "/cert.pem", cancel,
                                  ignored);
  });
  fetch->start();
  // Lets the request get under way, so that the cancel meets a running download and not one still
  // to start.
  QThread::msleep(300);
  cancel = true;
  EXPECT_TRUE(fetch->wait(60000));
  // QThread::create leaves the thread to its caller, and deleting one that still runs ends the
  // program, hence the wait first.
  delete fetch;
  EXPECT_FALSE(stalled);
}

// Python's email package reads a received message: subject, text, attachment names.
QJsonObject ReadMailWithPython(const QString& file) {
  // policy.default gives message objects with decoded headers, so a subject with letters beyond
  // ASCII comes back as readable text; get_body and iter_attachments need it as well.
  QProcess python;
  python.start(TestEnv::Python(),
               {"-c",
                "import email,json,sys\n"
                "from email import policy\n"
                "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=policy.default)\n"
                "body=m.get_body(preferencelist=('plain',)).get_content()\n"
                "att=[p.get_filename() for p in m.iter_attachments()]\n"
                "print(json.dumps({'subject':m['subject'],'to':m['to'],'body':body,'attachments':att}))",
                file});
  EXPECT_TRUE(python.waitForFinished(60000));
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST(SupportMail, GoesOnlyOverStartTlsToAVerifiedServer) {
  const QString folder = TestEnv::FreshFolder("support_smtp");
  QProcess probe;
  // Asks the same interpreter that runs the server script below, as a package installed for one
  // Python may be missing in another.
  probe.start("/usr/bin/python3", {"-c", "import aiosmtpd"});
  if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
    GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/deps.sh)";
  if (!MakeLocalCertificate(folder)) GTEST_SKIP() << "openssl is not installed";
  WriteAll(folder + "/smtp.py", SmtpServerScript);
  // Not a real ZIP: the mail test checks only the number and name of the attachments, never their
  // content.
  WriteAll(folder + "/package.zip", "PK zip bytes");

  TSupportMail mail;
  mail.From = "anna@example.org";
  mail.To = "help@example.org";
  // The "ä" has to be encoded for the mail header and must come back unchanged.
  mail.Subject = "[Verolant] Drucker hält an";
  mail.Body = "The printer stops.\nSystem: Test Linux";
  mail.Attachments = {folder + "/package.zip"};
  std::atomic_bool cancel{false};
  QString error;

  TPythonPeer secure;
  ASSERT_TRUE(secure.Start("/usr/bin/python3", folder + "/smtp.py", {folder, "tls"}));
  TSupportMailSettings server;
  server.Host = "127.0.0.1";
  server.Port = secure.Port;
  // CAFile is still unset here, so the server's local certificate must be refused before the mail
  // is sent.
  EXPECT_FALSE(SendSupportMail(server, mail, cancel, error)) << "the server's certificate is not trusted";
  server.CAFile = folder + "/cert.pem";
  // ASSERT, as the checks after it read the message file that only a sent mail leaves.
  ASSERT_TRUE(SendSupportMail(server, mail, cancel, error)) << error.toStdString();
  const QJsonObject received = ReadMailWithPython(folder + "/message1.eml");
  EXPECT_EQ(received["subject"].toString(), mail.Subject);
  EXPECT_EQ(received["to"].toString(), mail.To);
  EXPECT_TRUE(received["body"].toString().contains("System: Test Linux"));
  EXPECT_EQ(received["attachments"].toArray().size(), 1);
  EXPECT_EQ(received["attachments"][0].toString(), "package.zip");

  // A server that offers no STARTTLS gets nothing.
  const QString plainFolder = TestEnv::FreshFolder("support_smtp_plain");
  TPythonPeer plain;
  // The script comes from the first folder, but messages go to one of their own, where the mail
  // received over TLS cannot disturb the search for *.eml.
  ASSERT_TRUE(plain.Start("/usr/bin/python3", folder + "/smtp.py", {plainFolder, "plain"}));
  server.Port = plain.Port;
  // Host and CA file are those that just worked and only the port changed, so the refusal comes
  // from the missing STARTTLS.
  EXPECT_FALSE(SendSupportMail(server, mail, cancel, error));
  EXPECT_TRUE(QDir(plainFolder).entryList({"*.eml"}).isEmpty());
}

}  // namespace

namespace {

// The label entries of a ZIP as Python reads them: a .vlx inflated by zlib, each parsed by the
// XML parser; the texts of the elements named, "|"-joined per entry, and whether a secret
// appears anywhere in the entry's bytes.
QString SupportLabelEntriesByPython(const QString& zipFile, const QStringList& secrets) {
  // The secrets follow the ZIP path and reach the script as sys.argv[2:]. For each label entry it
  // prints the name, the two connection strings and a list of the secrets found, where "[]" means
  // none.
  QProcess python;
  python.start(TestEnv::Python(), QStringList{"-c",
                                              "import zipfile,zlib,sys,xml.etree.ElementTree as E\n"
                                              "z=zipfile.ZipFile(sys.argv[1])\n"
                                              "for n in sorted(z.namelist()):\n"
                                              "  if not n.startswith('label'): continue\n"
                                              "  b=z.read(n)\n"
                                              "  if n.endswith('.vlx'): b=zlib.decompress(b)\n"
                                              "  r=E.fromstring(b)\n"
                                              "  leaked=[s for s in sys.argv[2:] if s.encode() in b]\n"
                                              "  print(n, r.findtext('.//FullDatabaseName'), "
                                              "r.findtext('.//SaveToLog/DatabaseConnectionString'), leaked)\n",
                                              zipFile} +
                                      secrets);
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST_F(SupportPackageTest, TheLabelCopyInThePackageHasNoCredentials) {
  QByteArray label = ReadAll(TestEnv::Fixture("labels/full.xml"));
  // replace does nothing when the text is not found, so a changed fixture would leave the label
  // without secrets.
  label.replace("<FullDatabaseName>/data/towary.db</FullDatabaseName>",
                "<FullDatabaseName>Driver=PostgreSQL;Server=labels;UID=carl;PWD=tablesecret</FullDatabaseName>");
  label.replace("<DatabaseConnectionString>log.db</DatabaseConnectionString>",
                "<DatabaseConnectionString>host=127.0.0.1 port=5432 dbname=log user=logwriter password=LogSecret42"
                "</DatabaseConnectionString>");
  // Makes sure both replacements took place; without them the test would pass with nothing to
  // filter.
  ASSERT_TRUE(label.contains("tablesecret") && label.contains("LogSecret42"));
  // The same label as plain XML and as zlib data, since the filter has to unpack the second,
  // change it and pack it again.
  for (const QString& name : {QString("label.xml"), QString("label.vlx")}) {
    SCOPED_TRACE(name.toStdString());
    WriteAll(folder + "/" + name, name.endsWith(".vlx") ? ZlibCompress(label) : label);
    request.LabelFile = folder + "/" + name;
    QTemporaryDir work;
    const TSupportPackage package = BuildSupportPackage(request, work.path(), {});
    ASSERT_TRUE(package.Ok);
    const QString target = folder + "/" + name + ".zip";
    ASSERT_TRUE(SaveSupportZip(package.ZipFile, target));
    // For label.xml the line reads: the name, the database string cut after Server=labels, the log
    // string cut after dbname=log, and the empty list.
    EXPECT_EQ(SupportLabelEntriesByPython(target, {"tablesecret", "LogSecret42", "carl", "logwriter"}),
              name + " Driver=PostgreSQL;Server=labels host=127.0.0.1 port=5432 dbname=log []");
    EXPECT_TRUE(ReadAll(request.LabelFile).contains(name.endsWith(".vlx") ? QByteArray() : "tablesecret"))
        << "the label file itself is left as it is";
  }
}

}  // namespace
