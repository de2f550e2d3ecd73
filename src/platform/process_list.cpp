/*
 * Takes a snapshot of the running processes from /proc and answers lookups on it by id or name.
 * ReadSystem collects the numeric folder names, names each process through NameOf and adds it; the
 * TProcess constructor reads its folder and account in the same step. A process may end between
 * any two of these reads, so a failed read gives an empty value instead of an error. The lookups
 * search the stored list and do not go back to /proc.
 */
#include "platform/process_list.h"

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "platform/folders.h"

namespace {

QString ProcFile(uint32_t id, const char* entry) {
  return QStringLiteral("/proc/%1/%2").arg(id).arg(QLatin1String(entry));
}

QByteArray ReadSmall(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.read(64 * 1024);  // /proc files report size 0: read what is there
}

// The executable's full path: the exe link when we may read it, else the first
// command-line word. The link of a replaced executable ends in " (deleted)".
QString ExecutableOf(uint32_t id) {
  QString target = QFile::symLinkTarget(ProcFile(id, "exe"));
  if (!target.isEmpty()) {
    target.remove(QRegularExpression(QStringLiteral(" \\(deleted\\)$")));
    return target;
  }
  // The exe link of another user's process is usually denied, while cmdline, whose words end in
  // NUL bytes, usually stays readable; a kernel thread's is empty.
  const QByteArray cmdline = ReadSmall(ProcFile(id, "cmdline"));
  const qsizetype end = cmdline.indexOf('\0');
  return QFile::decodeName(end < 0 ? cmdline : cmdline.left(end));
}

QString HostName() {
  char buffer[256] = {};
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return QString();
  return QString::fromLocal8Bit(buffer);
}

QString AccountOf(uid_t uid) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it names no limit. pw_name points into this buffer, so it is copied into
  // a QString before the buffer goes.
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return QString();
  return QString::fromLocal8Bit(found->pw_name);
}

}  // namespace

TProcess::TProcess(uint32_t id, const QString& name) : ID(id), Name(name) { Query(); }

QString TProcess::Fullname() const { return Path.isEmpty() ? Name : Path + QLatin1Char('/') + Name; }

void TProcess::Query() {
  const QString exe = ExecutableOf(ID);
  // A bare command word such as "sshd" tells no folder; absolutePath would place it in this
  // program's own current folder.
  Path = exe.contains(QLatin1Char('/')) ? QFileInfo(exe).absolutePath() : QString();

  User.clear();
  Domain.clear();
  // "Uid:" lists the real, effective, saved and file-system ids; the real one owns it.
  const QList<QByteArray> lines = ReadSmall(ProcFile(ID, "status")).split('\n');
  for (const QByteArray& line : lines) {
    if (!line.startsWith("Uid:")) continue;
    bool ok = false;
    // "Uid:\t1000\t1000 ..." becomes "1000 1000 ..." after simplified(), and the first word is the
    // real id.
    const uint uid = line.mid(4).simplified().split(' ').value(0).toUInt(&ok);
    if (ok) User = AccountOf(uid_t(uid));
    break;
  }
  if (!User.isEmpty()) Domain = HostName();
}

QString TProcesses::NameOf(uint32_t id) {
  const QString exe = ExecutableOf(id);
  if (!exe.isEmpty()) return Folders::ExtractFileName(exe);
  return QString::fromLocal8Bit(ReadSmall(ProcFile(id, "comm"))).trimmed();
}

void TProcesses::ReadSystem() {
  FItems.clear();
  try {
    std::vector<uint32_t> ids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
      bool ok = false;
      const uint id = entry.toUInt(&ok);
      if (ok) ids.push_back(uint32_t(id));
    }
    // Folder names sort as text, "10" before "9", so the numbers are sorted here.
    std::sort(ids.begin(), ids.end());
    for (uint32_t id : ids) {
      const QString name = NameOf(id);
      if (name.isEmpty()) continue;  // ended meanwhile (or a kernel thread without any name)
      Add(id, name);
      // The constructor's reads may have hit a process that had just ended, so its entry is taken
      // out again.
      if (!QFileInfo::exists(ProcFile(id, "status"))) FItems.erase(FItems.begin() + IndexOf(id));
    }
  } catch (...) {
    // A walk that fails halfway keeps what it found.
  }
}

int TProcesses::Add(uint32_t id, const QString& name) {
  const int index = IndexOf(id);
  if (index >= 0) return index;
  FItems.push_back(std::make_unique<TProcess>(id, name));
  return Count() - 1;
}

int TProcesses::IndexOf(uint32_t id) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->ID == id) return i;
  return -1;
}

int TProcesses::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The pointer belongs to the list: it holds while entries are added, as each lives in its own
// allocation, and dangles after ReadSystem or Clear.
bool TProcesses::Find(uint32_t id, const TProcess*& process) const {
  const int i = IndexOf(id);
  process = i >= 0 ? FItems[size_t(i)].get() : nullptr;
  return process != nullptr;
}

bool TProcesses::Find(const QString& name, const TProcess*& process) const {
  const int i = IndexOf(name);
  process = i >= 0 ? FItems[size_t(i)].get() : nullptr;
  return process != nullptr;
}
