#include "printers/ports/port_name.h"

#include "printers/ports/cups_queue.h"
#include "platform/parallel_port.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>

namespace {

const QString kSerialComm = QStringLiteral("\\HARDWARE\\DEVICEMAP\\SERIALCOMM");

QRegularExpressionMatch Match(const QString& pattern, const QString& text, bool ignoreCase) {
  const QRegularExpression re(
      pattern, ignoreCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
  return re.match(text);
}

}  // namespace

QString SerialDeviceForComPort(int portNumber, const QString& devRoot) {
  if (portNumber < 1) return QString();
  const QString com = QStringLiteral("COM%1").arg(portNumber);
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(kSerialComm)) {
      // As on Windows, each value names a device and holds the COM name it appears as.
      QStringList names;
      reg.GetValueNames(names);
      for (const QString& device : names) {
        if (reg.GetDataType(device) != rdString) continue;
        if (reg.ReadString(device).trimmed().compare(com, Qt::CaseInsensitive) != 0) continue;
        if (device.startsWith('/')) return device;
        return devRoot + "/" + device;
      }
    }
  } catch (const ERegistryException&) {
    // An unreadable mapping is no mapping.
  }
  return QStringLiteral("%1/ttyS%2").arg(devRoot).arg(portNumber - 1);
}

TPortAddress ClassifyPortName(const QString& name, const TQueueExists& queueExists, const QString& devRoot) {
  TPortAddress a;
  if (name.isEmpty()) return a;
  QRegularExpressionMatch m = Match(QStringLiteral("^COM([1-9][0-9]{0,5}):?$"), name, true);
  if (m.hasMatch()) {
    a.Kind = TPortKind::Serial;
    a.Number = m.captured(1).toInt();
    a.Path = SerialDeviceForComPort(a.Number, devRoot);
    return a;
  }
  m = Match(QStringLiteral("^LPT([1-9][0-9]{0,5}):?$"), name, true);
  if (m.hasMatch()) {
    a.Kind = TPortKind::Parallel;
    a.Number = m.captured(1).toInt();
    a.Path = ParallelDevicePath(a.Number, devRoot);
    return a;
  }
  m = Match(QStringLiteral("^TCP_(\\[[0-9A-Fa-f:.]+\\]|[^\\s:/\\\\\\[\\]]+)(?::([0-9]+))?$"), name, false);
  if (m.hasMatch()) {
    a.Kind = TPortKind::Tcp;
    a.Host = m.captured(1);
    if (a.Host.startsWith('[')) a.Host = a.Host.mid(1, a.Host.size() - 2);
    if (m.capturedLength(2) > 0) {
      bool ok = false;
      const int port = m.captured(2).toInt(&ok);
      a.TcpPort = ok && port >= 1 && port <= 65535 ? port : 0;
    }
    return a;
  }
  if (name.startsWith(QStringLiteral("\\\\"))) {
    a.Kind = TPortKind::Spooler;
    a.Queue = name;
    return a;
  }
  // A device URI: jobs go through the queue installed for that device. The scheme has two
  // letters at least, so no drive letter is taken for one.
  if (Match(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:/"), name, false).hasMatch()) {
    a.Kind = TPortKind::Spooler;
    a.DeviceUri = name;
    return a;
  }
  // A symbolic link is the device it points to (a name of its own for a terminal or printer
  // device, as /dev/serial/by-id gives adapters); it is opened by its own name.
  const QString device =
      name.startsWith(u'/') && QFileInfo(name).isSymLink() ? QFileInfo(name).canonicalFilePath() : name;
  if (Match(QStringLiteral("^/dev/(tty[A-Za-z0-9_.-]+|pts/[0-9]+|serial/.+)$"), name, false).hasMatch() ||
      Match(QStringLiteral("^/dev/(tty[A-Za-z0-9_.-]+|pts/[0-9]+)$"), device, false).hasMatch()) {
    a.Kind = TPortKind::Serial;
    a.Path = name;
    return a;
  }
  if (Match(QStringLiteral("^/dev/(usb/)?lp[0-9]+$"), device, false).hasMatch()) {
    a.Kind = TPortKind::Parallel;
    a.Path = name;
    return a;
  }
  // CUPS names hold no blank, slash (but the one before an instance) or backslash.
  if (Match(QStringLiteral("^[^/\\\\\\s#]+(/[^/\\\\\\s#]+)?$"), name, false).hasMatch()) {
    // A name without a folder that names nothing here is a queue whatever the spooler says now
    // (it may not be reachable, or not have the queue yet): as a file it would land in whatever
    // folder the program runs in. Opening it says what the spooler answers.
    const bool bare = !name.contains(u'/');
    if (bare && NameHere(name) == TNameHere::Nothing) {
      a.Kind = TPortKind::Spooler;
      a.Queue = name;
      return a;
    }
    const TQueueVerdict verdict = queueExists ? queueExists(name) : QueueVerdictOf(AskCupsQueue(name));
    if (verdict == TQueueVerdict::Known) {
      a.Kind = TPortKind::Spooler;
      a.Queue = name;
      return a;
    }
    // A bare name that stands here is the file only when the spooler said it has no such queue,
    // and only where a file stands: the open looks at it and refuses anything else.
    a.QueueUnasked = verdict == TQueueVerdict::Unasked && bare;
    a.BareName = bare;
  }
  a.Kind = TPortKind::File;
  a.Path = name;
  return a;
}

TNameHere NameHere(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (::stat(native.constData(), &st) != 0) {
    struct stat link {};
    return ::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode) ? TNameHere::LinkToNothing
                                                                            : TNameHere::Nothing;
  }
  if (S_ISREG(st.st_mode)) return TNameHere::File;
  if (S_ISDIR(st.st_mode)) return TNameHere::Folder;
  if (S_ISFIFO(st.st_mode)) return TNameHere::Pipe;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return TNameHere::Device;
  return TNameHere::Other;
}

TQueueVerdict QueueVerdictOf(const TCupsQueueAnswer& answer) {
  switch (answer.Kind) {
    case TCupsQueueAnswer::Known:
      return TQueueVerdict::Known;
    case TCupsQueueAnswer::Unknown:
      return TQueueVerdict::Unknown;
    case TCupsQueueAnswer::Unreachable:
    case TCupsQueueAnswer::NoAnswer:
    case TCupsQueueAnswer::Stopped:
      break;
  }
  return TQueueVerdict::Unasked;
}

bool IsFilePortName(const QString& name, const TQueueExists& queueExists) {
  return ClassifyPortName(name, queueExists).Kind == TPortKind::File;
}

QStringList KnownComPortNames(const QString& devRoot) {
  QStringList names;
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,5})$"),
                                      QRegularExpression::CaseInsensitiveOption);
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(kSerialComm)) {
      QStringList devices;
      reg.GetValueNames(devices);
      for (const QString& device : devices) {
        if (reg.GetDataType(device) != rdString) continue;
        const QRegularExpressionMatch m = com.match(reg.ReadString(device).trimmed());
        if (m.hasMatch()) names << QStringLiteral("COM") + m.captured(1);
      }
    }
  } catch (const ERegistryException&) {
    // An unreadable mapping adds nothing.
  }
  static const QRegularExpression ttyS(QStringLiteral("^ttyS([0-9]{1,5})$"));
  for (const QString& entry : QDir(devRoot).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    const QRegularExpressionMatch m = ttyS.match(entry);
    if (m.hasMatch()) names << QStringLiteral("COM%1").arg(m.captured(1).toInt() + 1);
  }
  names.removeDuplicates();
  names.sort();
  return names;
}

bool IsChoosablePortName(const QString& name, const TQueueExists& queueExists) {
  const TPortAddress address = ClassifyPortName(name.trimmed(), queueExists);
  switch (address.Kind) {
    case TPortKind::None:
      return false;
    case TPortKind::Tcp:
      return !address.Host.isEmpty() && address.TcpPort > 0;
    case TPortKind::File:
      return QFileInfo(address.Path).isAbsolute() && !QFileInfo(address.Path).isDir();
    default:
      return true;
  }
}
