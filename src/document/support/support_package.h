#pragma once
// The support package: what the user sends to the help desk (or saves) with a message. It
// holds a copy of the label without its credentials, its database, the picture files the label names (only files that
// decode as pictures), a copy of the program INI without the users' section, the mail settings and any password
// (connection strings through the credential filter), the files the user added, and an information text about the
// program and the system. Everything is written into a private temporary folder; nothing is put under a fixed name in a
// shared folder.

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <atomic>
#include <optional>
#include <functional>

class QTemporaryDir;

// What the package holds, as the user chose it in the support form.
struct TSupportRequest {
  QString ReturnEmail;
  QString To;  // the help desk's address
  QString Subject;
  QString Body;
  QString FirstName;
  QString LastName;
  QString PhoneNumber;
  bool AttachProgramConfig = true;
  bool Compress = true;
  QStringList AddedFiles;
  QString ProgramVersion;
  QString IniPath;  // the program INI (copied filtered)

  // The label, when one is attached (empty LabelFile: none).
  struct TPicture {
    QString ObjectName;
    QString FileName;
  };
  QString LabelFile;
  QString DatabaseFile;  // attached when not empty
  bool TableOpen = false;
  bool ConnectionStringDatabase = false;  // the database is a connection string, not a file
  QString DatabaseName;                   // file name or connection string
  QList<TPicture> Pictures;               // picture objects whose picture is an outside file
};

// The state of the work for the window that shows it.
struct TSupportProgress {
  std::function<void(int done, int total)> Step;
  const std::atomic_bool* Cancel = nullptr;
};

struct TSupportPackage {
  bool Ok = false;
  QString MissingFile;  // set when an added file was not found
  QStringList Files;    // the files of the package, in order
  QStringList InfoLines;
  QString ZipFile;  // inside the temporary folder; empty without compression or entries
};

// The INI text without [Users] and [SupportMail], without keys named like a credential
// (holding "password", "pwd", "secret", "token", "apikey", "accesskey", "privatekey" or
// "credential", case and "_", "-", ".", blanks ignored), and with every connection string
// through the credential filter.
QByteArray FilteredIniCopy(const QByteArray& iniText);

// The bytes of a label file (compressed or plain XML) with the values of every element whose
// name holds "ConnectionString" (and of FullDatabaseName) through the credential filter and
// every password element emptied, in the file's own form; nullopt when the bytes are no XML
// (then the label is not attached).
std::optional<QByteArray> LabelBytesWithoutCredentials(const QByteArray& bytes);

// "System: " + the system's name, kernel release and architecture; then one "Disk: " line
// per local file system holding one of the folders (mount point, size, free bytes).
QStringList SystemInfoLines(const QStringList& folders);

// Builds the package in folder (a QTemporaryDir the caller keeps while the files are used).
TSupportPackage BuildSupportPackage(const TSupportRequest& request, const QString& folder,
                                    const TSupportProgress& progress);

// Writes the ZIP to target, replacing a file that is there: written beside it, then renamed
// over it, so a failure leaves the old file whole. False on failure.
bool SaveSupportZip(const QString& zipFile, const QString& target);

// The text the package's VerolantInfo.txt holds and the mail's body ends with.
QString SupportInfoText(const TSupportRequest& request, const TSupportPackage& package);
