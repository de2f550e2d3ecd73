/*
 * Gathers what a help-desk message carries into one folder and, on request, packs it as a ZIP.
 * BuildSupportPackage leads: it collects the information lines, writes filtered copies of the
 * label and the INI into the folder, lists other files by their own paths and packs the list last.
 * The filters turn bytes into bytes and touch no file. Ok is set only at the very end, so an early
 * return means a cancel or a failure, and MissingFile names the file if one could not be found or
 * opened. SaveSupportZip is a separate step that copies a finished archive to a given path.
 */
#include "document/support/support_package.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QSysInfo>
#include <optional>
#include <pugixml.hpp>

#include "app/os_release.h"
#include "app/picture_files.h"
#include "base/my_exception.h"
#include "document/data_sources/connection_string.h"
#include "document/label_file_io.h"

namespace {

const QString Separator = QString(80, '-');

// A null Cancel pointer means the work cannot be cancelled; the flag is atomic because another
// thread may set it.
bool Cancelled(const TSupportProgress& progress) { return progress.Cancel && progress.Cancel->load(); }

// File systems reached over the network are not this computer's disks.
bool IsNetworkFileSystem(const QByteArray& type) {
  // Names are compared whole, so "nfs" does not cover "nfs4" and each variant needs its own entry.
  static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p"};
  return network.contains(type);
}

// The entry is closed before its error is read, because closing is what finishes the compressed
// data and can itself fail. A short write counts as a failure too.
bool AddZipEntry(QuaZip& zip, const QString& name, const QByteArray& bytes) {
  QuaZipFile entry(&zip);
  if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) return false;
  const bool written = entry.write(bytes) == bytes.size();
  entry.close();
  return written && entry.getZipError() == ZIP_OK;
}

// Gives every element below node whose name holds "ConnectionString", or names the label's
// database, its value through the credential filter, and empties every element whose name
// holds "password" or "pwd".
void RemoveLabelCredentials(pugi::xml_node node) {
  // Walks the tree depth first. Names are compared in lower case, and the password test comes
  // first, so an element matching both tests is emptied rather than filtered.
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const QString name = QString::fromUtf8(child.name()).toLower();
    if (name.contains(QLatin1String("password")) || name.contains(QLatin1String("pwd"))) {
      child.text().set("");
    } else if (name.contains(QLatin1String("connectionstring")) || name == QLatin1String("fulldatabasename")) {
      const QString value = QString::fromUtf8(child.text().get());
      child.text().set(ConnectionStringWithoutCredentials(value).toUtf8().constData());
    }
    // The recursion runs for matched elements as well, so credentials nested below them are also
    // reached.
    RemoveLabelCredentials(child);
  }
}

}  // namespace

namespace {

// A key named like a credential: a password, a secret, a token, an API or access key. Spelt
// any way ("ApiToken", "client_secret", "Access-Key"), so separators are ignored.
bool SecretLikeIniKey(const QString& key) {
  // Lower case first, then the separators go: "Access-Key" becomes "accesskey" and matches. The
  // words are looked for anywhere in the key, so "MailTokenOld" is dropped as well.
  QString bare = key.toLower();
  bare.remove(u'_').remove(u'-').remove(u' ').remove(u'.');
  static const char* const kSecretWords[] = {"password", "passwd",    "pwd",        "secret",    "token",
                                             "apikey",   "accesskey", "privatekey", "credential"};
  for (const char* word : kSecretWords)
    if (bare.contains(QLatin1String(word))) return true;
  return false;
}

}  // namespace

std::optional<QByteArray> LabelBytesWithoutCredentials(const QByteArray& bytes) {
  // A compressed label is inflated, filtered and compressed again; a plain one stays plain.
  QByteArray text = bytes;
  // Stays false unless the inflate succeeds. The exception is the test for a plain file, and the
  // flag decides at the end whether the result is compressed again.
  bool compressed = false;
  try {
    text = ZlibInflate(bytes);
    compressed = true;
  } catch (const EMyException&) {
    text = bytes;
  }
  pugi::xml_document doc;
  // parse_full keeps comments, processing instructions, the document type and the declaration,
  // which the default parse would drop from the copy.
  if (!doc.load_buffer(text.constData(), static_cast<size_t>(text.size()), pugi::parse_full)) return std::nullopt;
  RemoveLabelCredentials(doc);
  struct TByteWriter : pugi::xml_writer {
    QByteArray Bytes;
    void write(const void* data, size_t size) override {
      Bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
  } writer;
  // Raw output adds no indentation or line breaks. The no-declaration flag only stops pugixml from
  // adding a declaration of its own; one that was parsed is still written.
  unsigned flags = pugi::format_raw | pugi::format_no_declaration;
  // The parser consumes a byte order mark, so it is requested again when the input began with one.
  if (text.startsWith("\xEF\xBB\xBF")) flags |= pugi::format_write_bom;
  doc.save(writer, "", flags, pugi::encoding_utf8);
  return compressed ? ZlibCompress(writer.Bytes) : writer.Bytes;
}

QByteArray FilteredIniCopy(const QByteArray& iniText) {
  static const QRegularExpression credentialValue(QStringLiteral("(password|pwd)\\s*="),
                                                  QRegularExpression::CaseInsensitiveOption);
  QStringList kept;
  // Set by a section header and valid until the next one, so all lines of a skipped section go,
  // comments included.
  bool skipping = false;
  for (const QString& line : QString::fromUtf8(iniText).split('\n')) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
      // Blanks inside the brackets and letter case do not matter: "[ SupportMail ]" is recognised
      // as "supportmail".
      const QString section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
      skipping = section == QLatin1String("users") || section == QLatin1String("supportmail");
      if (!skipping) kept << line;
      continue;
    }
    if (skipping) continue;
    // Only the first "=" divides key from value; a connection string holds further ones, which
    // stay in the value.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || trimmed.startsWith(';')) {
      kept << line;
      continue;
    }
    const QString key = line.left(equals).trimmed().toLower();
    if (SecretLikeIniKey(key)) continue;
    const QString value = line.mid(equals + 1);
    // Either sign is enough: a key such as "MyConnection", or a value holding something like "Pwd
    // = x" under a harmless key.
    if (key.contains(QLatin1String("connection")) || credentialValue.match(value).hasMatch())
      kept << line.left(equals + 1) + ConnectionStringWithoutCredentials(value.trimmed());
    else
      kept << line;
  }
  return kept.join('\n').toUtf8();
}

// Folders on the same mount point give one line: if the program and the temporary folder both lie
// on "/", the second is skipped through seen.
QStringList SystemInfoLines(const QStringList& folders) {
  QString system = OsPrettyName();
  if (system.isEmpty()) system = QSysInfo::prettyProductName();
  QStringList lines{QStringLiteral("System: %1, kernel %2, %3")
                        .arg(system, QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture())};
  QStringList seen;
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady() || seen.contains(storage.rootPath()) ||
        IsNetworkFileSystem(storage.fileSystemType()))
      continue;
    seen << storage.rootPath();
    lines << QStringLiteral("Disk: %1 Size: %2 Free: %3")
                 .arg(storage.rootPath())
                 .arg(storage.bytesTotal())
                 .arg(storage.bytesAvailable());
  }
  return lines;
}

// The files are listed in a fixed order: label copy, database, pictures, INI copy, added files.
// The folder must outlive the use of the result, since the copies and the archive lie in it.
TSupportPackage BuildSupportPackage(const TSupportRequest& request, const QString& folder,
                                    const TSupportProgress& progress) {
  TSupportPackage package;
  QStringList& info = package.InfoLines;
  info << Separator << "Program version: " + request.ProgramVersion;
  info << Separator << "First Name: " + request.FirstName << "Last Name: " + request.LastName
       << "Email: " + request.ReturnEmail << "Phone number: " + request.PhoneNumber;
  info << Separator;
  info << SystemInfoLines({QCoreApplication::applicationDirPath(), QFileInfo(request.IniPath).absolutePath(),
                           request.LabelFile.isEmpty() ? QString() : QFileInfo(request.LabelFile).absolutePath(),
                           QDir::tempPath()});

  if (!request.LabelFile.isEmpty()) {
    info << Separator;
    // A copy of the label without its credentials goes out, never the file as saved; a
    // label that cannot be read to remove them stays at home.
    QFile label(request.LabelFile);
    // Both a file that does not open and one that is no XML end as nullopt, and so in the "not
    // attached" line below. The package is still built without the label.
    const std::optional<QByteArray> cleaned =
        label.open(QIODevice::ReadOnly) ? LabelBytesWithoutCredentials(label.readAll()) : std::nullopt;
    const QString copy = folder + "/" + QFileInfo(request.LabelFile).fileName();
    QFile target(copy);
    if (cleaned && target.open(QIODevice::WriteOnly) && target.write(*cleaned) == cleaned->size()) {
      // Closed here so that the buffered bytes are on disk before the file is read again for the
      // archive or the mail.
      target.close();
      package.Files << copy;
      info << "Label Name: " + request.LabelFile;
    } else {
      info << "Label Name: " + request.LabelFile + " (not attached: it could not be read to remove its passwords)";
    }
    if (!request.DatabaseFile.isEmpty()) package.Files << request.DatabaseFile;
    if (request.TableOpen) {
      if (request.ConnectionStringDatabase)
        info << "Connection String: " + ConnectionStringWithoutCredentials(request.DatabaseName);
      else
        info << "Database Name: " + request.DatabaseName;
    }
    for (const TSupportRequest::TPicture& picture : request.Pictures) {
      if (Cancelled(progress)) return package;
      // Only a real picture goes out: a label may name any file as its picture.
      TDecodedPicture decoded;
      // The decoded image is thrown away; decoding serves only as the test. A picture that fails
      // it is left out without a line in the information text.
      if (!LoadBitmap32FromFile(picture.FileName, decoded)) continue;
      package.Files << picture.FileName;
      info << "Object Name: \"" + picture.ObjectName + "\"  Graphics File Name: " + picture.FileName;
    }
  }
  if (request.AttachProgramConfig && QFileInfo(request.IniPath).isFile()) {
    QFile ini(request.IniPath);
    const QString copy = folder + "/" + QFileInfo(request.IniPath).fileName();
    QFile target(copy);
    if (ini.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly)) {
      target.write(FilteredIniCopy(ini.readAll()));
      target.close();
      package.Files << copy;
      info << "Config File: " + request.IniPath;
    }
  }
  for (const QString& file : request.AddedFiles) {
    // Unlike an unreadable label or picture, a missing added file ends the whole build, and
    // MissingFile tells the caller which one it was.
    if (!QFileInfo(file).isFile()) {
      package.MissingFile = file;
      return package;
    }
    package.Files << file;
  }
  if (!request.LabelFile.isEmpty() || !package.Files.isEmpty()) info << Separator;

  // With no files there is nothing to pack: ZipFile stays empty and the package still counts as
  // Ok.
  if (request.Compress && !package.Files.isEmpty()) {
    const QString zipName = folder + "/package.zip";
    QuaZip zip(zipName);
    if (!zip.open(QuaZip::mdCreate)) return package;
    int done = 0;
    for (const QString& file : package.Files) {
      // Counts from 1 and is reported before the file is packed: three files give (1,3), (2,3),
      // (3,3). The information text added afterwards is not counted.
      if (progress.Step) progress.Step(++done, static_cast<int>(package.Files.size()));
      if (Cancelled(progress)) return package;
      QFile source(file);
      if (!source.open(QIODevice::ReadOnly)) {
        package.MissingFile = file;
        return package;
      }
      if (!AddZipEntry(zip, QFileInfo(file).fileName(), source.readAll())) return package;
    }
    // Added last, when InfoLines is complete.
    if (!AddZipEntry(zip, QStringLiteral("VerolantInfo.txt"), SupportInfoText(request, package).toUtf8()))
      return package;
    // Closing writes the archive's directory, without which it cannot be read, so the error is
    // checked afterwards and ZipFile is set only then.
    zip.close();
    if (zip.getZipError() != ZIP_OK) return package;
    package.ZipFile = zipName;
  }
  package.Ok = true;
  return package;
}

// Reads nothing of the package but InfoLines, which is why BuildSupportPackage can call it while
// Ok and ZipFile are still unset.
QString SupportInfoText(const TSupportRequest& request, const TSupportPackage& package) {
  return request.Subject + "\n" + Separator + "\n" + request.Body + "\n" + package.InfoLines.join('\n');
}

bool SaveSupportZip(const QString& zipFile, const QString& target) {
  QFile source(zipFile);
  if (!source.open(QIODevice::ReadOnly)) return false;
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The result needs no check here: QSaveFile remembers a write error, and commit then returns
  // false and leaves the target as it was.
  file.write(source.readAll());
  return file.commit();
}
