/*
 * Moves text between the program and files and answers questions about files, folders and the
 * desktop. Log and value writes take the quotes off the name, convert the text and go through the
 * platform's record functions; their failures come back as a flag or a message. The string fields
 * and the file times throw instead. Each field read starts where the device stands, so fields must
 * be read in the order and kind they were written. The program lookup goes from extension to MIME
 * type to desktop entry to its Exec line.
 */
#include "app/file_routines.h"

#include "app/language.h"

#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/ansi_codec.h"
#include "platform/folders.h"
#include "platform/record_append.h"
#include "platform/regular_file_open.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace {

QString Unenclosed(QString name, QChar quote) {
  // The size test keeps a name that is one lone quote, which both starts and ends with it. Just
  // one pair is taken off per call.
  if (name.size() >= 2 && name.startsWith(quote) && name.endsWith(quote)) name = name.mid(1, name.size() - 2);
  return name;
}

// Reads exactly `count` bytes in pieces, so that a damaged length cannot make us reserve
// gigabytes before finding out that the data is not there.
QByteArray ReadExact(QIODevice& file, qint64 count, const char* what) {
  QByteArray data;
  constexpr qint64 kPiece = 64 * 1024;
  while (data.size() < count) {
    // A short read is no error, the loop asks for the rest; a count of 100000 is asked for as
    // 65536 and then 34464 bytes. An empty piece means that no more will come. A count of 0 never
    // gets here and gives an empty text.
    const QByteArray piece = file.read(std::min(kPiece, count - data.size()));
    if (piece.isEmpty())
      throw EMyException(QStringLiteral("The %1 ends before its %2 bytes of text (%3 read).")
                             .arg(QLatin1StringView(what))
                             .arg(count)
                             .arg(data.size()));
    data += piece;
  }
  return data;
}

// The 4-byte length of a string field; nullopt when the device is already at its end.
std::optional<qint32> ReadLength(QIODevice& file) {
  const QByteArray bytes = file.read(4);
  if (bytes.isEmpty()) return std::nullopt;
  if (bytes.size() < 4) throw EMyException(QStringLiteral("The record ends inside the length of a text."));
  const qint32 length = qFromLittleEndian<qint32>(bytes.constData());
  // Without this test ReadExact would return at once for a negative count, and a damaged record
  // would pass for an empty text.
  if (length < 0) throw EMyException(QStringLiteral("A text in the record has a negative length (%1).").arg(length));
  return length;
}

int WriteField(QIODevice& file, const QByteArray& length, const QByteArray& text) {
  // The length goes first, and a failure there keeps the text from being written. The returned
  // size leaves out the 4 length bytes.
  if (file.write(length) != length.size() || file.write(text) != text.size())
    throw EMyException(
        QStringLiteral("Cannot write to %1: %2")
            .arg(qobject_cast<QFile*>(&file) ? static_cast<QFile&>(file).fileName() : QStringLiteral("the record"),
                 file.errorString()));
  return int(text.size());
}

// Fixes the byte order whatever the machine: 300 becomes 2C 01 00 00.
QByteArray LittleEndian32(qint32 value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian<qint32>(value, bytes.data());
  return bytes;
}

struct stat StatOrThrow(const QString& fileName) {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) {
    // Copied at once, because building the message may make calls that change errno.
    const int code = errno;
    throw EMyException(QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(qt_error_string(code)));
  }
  return st;
}

double FileTime(const QString& fileName, QFileDevice::FileTime which) {
  // Called for its exception: QFileInfo reports a missing file just as an invalid time.
  StatOrThrow(fileName);
  const QFileInfo info(fileName);
  QDateTime time = info.fileTime(which);
  if (!time.isValid() && which == QFileDevice::FileBirthTime) {
    const QDateTime changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
    const QDateTime written = info.fileTime(QFileDevice::FileModificationTime);
    time = (changed.isValid() && changed < written) ? changed : written;
  }
  // A TDateTime carries no time zone, so the time is made local before the conversion.
  return Delphi::DateTimeToDouble(time.toLocalTime());
}

// The value of key in [section] of a desktop-entry style file; empty when absent.
QString DesktopFileValue(const QString& fileName, const QString& section, const QString& key) {
  QFile file(fileName);
  // A file that cannot be opened gives the same empty text as an absent key, so callers can go
  // through candidate paths without testing them first.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  bool inSection = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(u'[')) {
      inSection = line == u'[' + section + u']';
      continue;
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf(u'=');
    // Cuts at the first "=", so a value may hold more of them: "Exec=env A=1 app" gives "env A=1
    // app". The first match in the section wins.
    if (eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
  }
  return {};
}

QString FindDesktopFile(const QString& id) {
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    const QString path = folder + u'/' + id;
    // The first folder that holds the entry wins, in the order Qt lists them, the user's own
    // before the system's.
    if (QFileInfo::exists(path)) return path;
  }
  return {};
}

// The desktop entry that opens files of this MIME type: the defaults of the mimeapps.list
// files in the order of precedence, then the system's cache of what can open the type.
QString DefaultDesktopFile(const QString& mimeType) {
  QStringList lists;
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
    lists << folder + QStringLiteral("/mimeapps.list");
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
    lists << folder + QStringLiteral("/mimeapps.list");
  const std::pair<QStringList, QString> sources[] = {
      {lists, QStringLiteral("Default Applications")},
      {[&] {
         QStringList caches;
         for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
           caches << folder + QStringLiteral("/mimeinfo.cache");
         return caches;
       }(),
       QStringLiteral("MIME Cache")},
  };
  // Every mimeapps.list is tried before any cache, so a chosen default beats a program that merely
  // can open the type.
  for (const auto& [files, section] : sources) {
    for (const QString& list : files) {
      // The value may name several entries, as in "a.desktop;b.desktop;". One whose file is not
      // installed is passed over for the next.
      for (const QString& id : DesktopFileValue(list, section, mimeType).split(u';', Qt::SkipEmptyParts)) {
        const QString path = FindDesktopFile(id.trimmed());
        if (!path.isEmpty()) return path;
      }
    }
  }
  return {};
}

}  // namespace

bool AppendTextToFile(const QString& fileName, const QString& text, bool overwrite) {
  // The inner call takes off single quotes first, so '"a.txt"' loses both pairs, while "'a.txt'"
  // loses the double quotes and keeps the single ones.
  const QByteArray name = QFile::encodeName(Unenclosed(Unenclosed(fileName, u'\''), u'"'));
  const QByteArray bytes = ToAnsi(text);
  return (overwrite ? ReplaceRegularFileWithRecord(name, bytes) : AppendRecordToRegularFile(name, bytes)).Ok();
}

QString AppendLogRecordToFile(const QString& fileName, const QString& record, const QString& header) {
  const QString name = Unenclosed(Unenclosed(fileName, u'\''), u'"');
  const TRecordAppend appended = AppendRecordToRegularFile(QFile::encodeName(name), ToAnsi(record),
                                                           header.isEmpty() ? QByteArray() : ToAnsi(header));
  // The message names the file without its quotes, as it was opened.
  return appended.Ok() ? QString() : FileOpenFailureText(name, appended.Opened);
}

QString ReplaceFileWithLogRecord(const QString& fileName, const QString& record) {
  const QString name = Unenclosed(Unenclosed(fileName, u'\''), u'"');
  const TRecordAppend written = ReplaceRegularFileWithRecord(QFile::encodeName(name), ToAnsi(record));
  return written.Ok() ? QString() : FileOpenFailureText(name, written.Opened);
}

int WriteAnsiStrToFile(QIODevice& file, const QString& text) {
  // Converted before the length is taken, since the field counts bytes of the code page and not
  // characters.
  const QByteArray bytes = ToAnsi(text);
  return WriteField(file, LittleEndian32(qint32(bytes.size())), bytes);
}

QString ReadAnsiStrFromFile(QIODevice& file) {
  const std::optional<qint32> length = ReadLength(file);
  if (!length) return {};
  return FromAnsi(ReadExact(file, *length, "text"));
}

int WriteWideStrToFile(QIODevice& file, const QString& text) {
  // Two bytes for each UTF-16 unit: "AB" is stored as the count 4, then 41 00 42 00. A character
  // outside the basic plane is two units and takes four bytes.
  QByteArray bytes(text.size() * 2, '\0');
  for (qsizetype k = 0; k < text.size(); ++k) qToLittleEndian<quint16>(text.at(k).unicode(), bytes.data() + 2 * k);
  return WriteField(file, LittleEndian32(qint32(bytes.size())), bytes);
}

QString ReadWideStrFromFile(QIODevice& file) {
  const std::optional<qint32> length = ReadLength(file);
  if (!length) return {};
  const QByteArray bytes = ReadExact(file, *length, "wide text");
  // Left uninitialized because the loop fills every unit. With an odd count the last byte is read,
  // which keeps the device at the end of the field, but dropped: 5 bytes give 2 characters.
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype k = 0; k < text.size(); ++k) text[k] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * k));
  return text;
}

QString ReadShortStrFromFile(QIODevice& file) {
  const QByteArray length = file.read(1);
  if (length.isEmpty()) return {};
  // The cast keeps lengths above 127 positive where char is signed; 200 would otherwise become -56
  // and read as an empty text.
  return FromAnsi(ReadExact(file, quint8(length.at(0)), "short text"));
}

double GetFileCreationTime(const QString& fileName) { return FileTime(fileName, QFileDevice::FileBirthTime); }

double GetFileModificationTime(const QString& fileName) {
  return FileTime(fileName, QFileDevice::FileModificationTime);
}

double GetFileLastAccessTime(const QString& fileName) { return FileTime(fileName, QFileDevice::FileAccessTime); }

QString ExtractFileNameNoExt(const QString& path) {
  const QString name = Folders::ExtractFileName(path);
  // Only the last dot counts: "label.v2.vlt" gives "label.v2", and ".vlt" gives an empty text.
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

QString ProgramVersionString() {
  // The version the user interface gives the Qt application; the project's version
  // before that (kept equal to the version in the top CMakeLists.txt).
  if (QCoreApplication::instance() && !QCoreApplication::applicationVersion().isEmpty())
    return QCoreApplication::applicationVersion();
  return QStringLiteral("0.1.0");
}

QString GetFileVersionString(const QString& fileName) {
  const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QString asked = QFileInfo(fileName).canonicalFilePath();
  // Both paths are canonical, so a symbolic link to the program counts as the program. A missing
  // file has an empty canonical path, which must not match an own path that could not be resolved
  // either.
  if (!asked.isEmpty() && asked == own) return ProgramVersionString();
  return QStringLiteral("2.9");
}

QString GetAssociatedProgram(const QString& extension) {
  const QString ext = extension.startsWith(u'.') ? extension.mid(1) : extension;
  if (ext.isEmpty()) return {};
  // The database matches on name patterns, so an invented name is enough and no such file has to
  // exist.
  const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + ext);
  for (const QMimeType& type : types) {
    const QString desktopFile = DefaultDesktopFile(type.name());
    // A type without a default passes the turn to the next one. The first type that has an entry
    // decides, even when its Exec line yields no program.
    if (desktopFile.isEmpty()) continue;
    // Exec holds the program and its arguments with the desktop entry's quoting and field
    // codes (%f, %U ...); the caller wants the program it starts with a file name.
    const QStringList words =
        QProcess::splitCommand(DesktopFileValue(desktopFile, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
    // An Exec of "/opt/my app/run" %f, quotes included, gives /opt/my app/run. A first word that
    // starts with "%" is a field code and not a program.
    return words.isEmpty() || words.first().startsWith(u'%') ? QString() : words.first();
  }
  return {};
}

bool IsDirectoryWritable(const QString& folder) {
  // A unique name: a file left behind by a crash, or a second workstation testing the same
  // shared folder at the same moment, must not make the folder look read-only.
  QTemporaryFile probe(Folders::IncludeTrailingPathDelimiter(folder) + QStringLiteral("chk.XXXXXX.tmp"));
  // Creating a file asks the file system itself, so a read-only mount is noticed as well as
  // missing rights. The probe is deleted when it goes out of scope.
  return probe.open();
}

QString FileOpenFailureText(const QString& fileName, const TRegularFileOpen& opened) {
  if (opened.NotRegular())
    return FillPlaceholders(GetLangText(QStringLiteral("strFileNotRegular")), {QDir::toNativeSeparators(fileName)});
  // An error code of 0 is shown as an input/output error, so that a failure never reads as
  // success.
  return QDir::toNativeSeparators(fileName) + QStringLiteral(": ") +
         QString::fromLocal8Bit(std::strerror(opened.Error ? opened.Error : EIO));
}
