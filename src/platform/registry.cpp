/*
 * Keeps typed values in a tree of keys, held in memory as one TRegStore for each root file and
 * shared by the TRegistry objects of the process. A call resolves its path, locks storeMutex and
 * gets the store from StoreFor, which reads the file again when its stamp has changed. Reads
 * answer from memory; changes are made in memory and written out by Save, and when that fails Load
 * brings back what is on disk. An object holds just its root, two flags and the open key's path,
 * so the key itself may have gone between two calls.
 */
#include "platform/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/folders.h"
#include "platform/regular_file_open.h"
#include "platform/whole_file_write.h"

namespace {

// Type tells which field counts: Number for rdInteger, Text otherwise. An empty Name is the key's
// default value, written as @ in the file.
struct TRegValue {
  QString Name;
  TRegDataType Type = rdUnknown;
  QString Text;
  int Number = 0;
};

struct TRegKey {
  QString Path;             // original case, no leading delimiter
  QList<TRegValue> Values;  // in the order written

  // The first match is the sole one, because Load and Write look here before they append. The
  // pointer is good until Values grows or Load clears the store.
  TRegValue* Find(const QString& name) {
    for (auto& v : Values)
      if (v.Name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
  }
};

// The file's identity when it was last read or written (whole_file_write.h); a change means
// another instance (or program) rewrote it.
TFileStamp StampOf(const QString& file) { return StampOfFile(file); }

QString Lower(const QString& path) { return path.toLower(); }

struct TRegStore {
  QString File;
  bool Loaded = false;
  TFileStamp Stamp;
  bool Damaged = false;             // lines were skipped when reading: keep a copy before rewriting
  std::map<QString, TRegKey> Keys;  // by lower-case path

  bool KeyExists(const QString& path) const {
    if (path.isEmpty()) return true;
    const QString lower = Lower(path);
    if (Keys.count(lower)) return true;
    const QString prefix = lower + QLatin1Char('\\');
    auto it = Keys.lower_bound(prefix);
    return it != Keys.end() && it->first.startsWith(prefix);
  }

  TRegKey* Find(const QString& path) {
    auto it = Keys.find(Lower(path));
    return it == Keys.end() ? nullptr : &it->second;
  }

  // The first spelling stays: after Ensure of Foo\Bar, a call with FOO\bar gives the same key with
  // Path still Foo\Bar. The reference stays valid while other keys are added.
  TRegKey& Ensure(const QString& path) {
    TRegKey& key = Keys[Lower(path)];
    if (key.Path.isEmpty()) key.Path = path;
    return key;
  }
};

// Guards the stores and is held through reading and saving, so a change and its save are one step
// for other threads. It is not recursive: a method holding it must not call another that locks, so
// ReadBool and ValueExists leave the locking to the method they call.
std::mutex storeMutex;
std::map<QString, TRegStore>& Stores() {
  static std::map<QString, TRegStore> stores;
  return stores;
}

void Warn(const QString& text) { std::fprintf(stderr, "registry: %s\n", text.toLocal8Bit().constData()); }

// Load cuts the file at line breaks before it looks at quotes, so a raw break inside a text would
// tear its line in two.
QString Escape(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  for (QChar c : text) {
    if (c == QLatin1Char('\\'))
      out += QLatin1String("\\\\");
    else if (c == QLatin1Char('"'))
      out += QLatin1String("\\\"");
    else if (c == QLatin1Char('\n'))
      out += QLatin1String("\\n");
    else if (c == QLatin1Char('\r'))
      out += QLatin1String("\\r");
    else
      out += c;
  }
  return out;
}

// Reads a quoted text at pos (pointing at the opening quote); false when malformed.
bool ReadQuoted(const QString& line, qsizetype& pos, QString& out) {
  if (pos >= line.size() || line.at(pos) != QLatin1Char('"')) return false;
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    const QChar c = line.at(pos);
    if (c == QLatin1Char('"')) {
      ++pos;
      return true;
    }
    if (c == QLatin1Char('\\')) {
      if (++pos >= line.size()) return false;
      const QChar e = line.at(pos);
      if (e == QLatin1Char('n'))
        out += QLatin1Char('\n');
      else if (e == QLatin1Char('r'))
        out += QLatin1Char('\r');
      else
        out += e;
    } else {
      out += c;
    }
  }
  return false;
}

bool ParseValue(const QString& line, TRegValue& value) {
  qsizetype pos = 0;
  if (line.startsWith(QLatin1Char('@'))) {
    value.Name.clear();
    pos = 1;
  } else if (!ReadQuoted(line, pos, value.Name)) {
    return false;
  }
  if (pos >= line.size() || line.at(pos) != QLatin1Char('=')) return false;
  ++pos;
  if (line.mid(pos).startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
    bool ok = false;
    // Six is the length of "dword:". Going through uint keeps negative numbers: -1 is saved as
    // ffffffff, read as 4294967295 and turned back into -1. A number over 32 bits makes toUInt
    // fail.
    const uint number = line.mid(pos + 6).trimmed().toUInt(&ok, 16);
    if (!ok) return false;
    value.Type = rdInteger;
    value.Number = int(number);
    return true;
  }
  if (!ReadQuoted(line, pos, value.Text) || pos != line.size()) return false;
  value.Type = rdString;
  return true;
}

QString Normalize(const QString& path) {
  QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  return parts.join(QLatin1Char('\\'));
}

// Also the way back after a failed Save: memory is thrown away and filled from disk, so pointers
// to keys and values taken before are dead.
void Load(TRegStore& store) {
  store.Keys.clear();
  store.Damaged = false;
  store.Loaded = true;
  // Taken before the reading: if the file is rewritten meanwhile, this stamp is already old and
  // the next StoreFor reads again.
  store.Stamp = StampOf(store.File);
  if (!store.Stamp.Exists) return;
  // Never a blocking open: a named pipe in the file's place would hold every start for ever.
  QFile file;
  if (const TRegularFileOpen opened = OpenRegularFileToRead(file, store.File); !opened.Ok()) {
    const QString reason = opened.NotRegular() ? QStringLiteral("not a regular file")
                                               : QString::fromLocal8Bit(std::strerror(opened.Error));
    Warn(QStringLiteral("cannot read %1 (%2); it counts as empty").arg(store.File, reason));
    return;
  }
  const QByteArray bytes = file.readAll();
  const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  TRegKey* current = nullptr;
  int bad = 0;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString line = lines.at(n).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // A section that appears twice goes on filling the same key, and a repeated value name takes
      // the later line.
      current = &store.Ensure(Normalize(line.mid(1, line.size() - 2)));
      continue;
    }
    TRegValue value;
    if (current && ParseValue(line, value)) {
      if (TRegValue* old = current->Find(value.Name))
        *old = value;
      else
        current->Values.append(value);
      continue;
    }
    if (++bad <= 5) Warn(QStringLiteral("%1, line %2 cannot be read and is skipped").arg(store.File).arg(n + 1));
  }
  store.Damaged = bad > 0;
}

// The store of a root file, read again when the file changed since we last saw it.
TRegStore& StoreFor(const QString& file) {
  TRegStore& store = Stores()[file];
  store.File = file;
  if (!store.Loaded || !(StampOf(file) == store.Stamp)) Load(store);
  return store;
}

// Makes the folder when it is missing. The folder must be writable because saving puts a new file
// in place of the old one; that could succeed over a read-only file too, so the file's own
// permission is asked as well.
bool CanWrite(const QString& file) {
  const QString dir = QFileInfo(file).absolutePath();
  if (!QDir().mkpath(dir)) return false;
  if (::access(QFile::encodeName(dir).constData(), W_OK) != 0) return false;
  return !QFileInfo::exists(file) || ::access(QFile::encodeName(file).constData(), W_OK) == 0;
}

bool Save(TRegStore& store) {
  if (!CanWrite(store.File)) return false;
  // The skipped lines are not in Keys, so the rewrite below drops them and the copy has to come
  // first. QFile::copy does not overwrite, hence the removal of an earlier copy.
  if (store.Damaged) {
    const QString copy = store.File + QStringLiteral(".corrupt");
    QFile::remove(copy);
    QFile::copy(store.File, copy);
    store.Damaged = false;
  }
  QString text;
  // A key without values still gets its header, otherwise an empty key would be gone at the next
  // reading.
  for (const auto& [lower, key] : store.Keys) {
    text += QLatin1Char('[') + key.Path + QLatin1String("]\n");
    for (const TRegValue& v : key.Values) {
      text += v.Name.isEmpty() ? QStringLiteral("@") : QLatin1Char('"') + Escape(v.Name) + QLatin1Char('"');
      if (v.Type == rdInteger)
        text += QStringLiteral("=dword:%1\n").arg(uint(v.Number), 8, 16, QLatin1Char('0'));
      else
        text += QLatin1String("=\"") + Escape(v.Text) + QLatin1String("\"\n");
    }
    text += QLatin1Char('\n');
  }
  if (!WriteFileWhole(store.File, text.toUtf8()).Ok()) return false;
  // Without the new stamp our own write would look like a foreign one and cause a needless
  // reading.
  store.Stamp = StampOf(store.File);
  return true;
}

bool ValidKeyPath(const QString& path) {
  // A section header is one line; brackets inside it are fine (the header runs to the last "]").
  return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

}  // namespace

TRegistry::TRegistry() = default;

// Worked out anew at each call, so a changed environment leads later calls to another file and
// thus another store. A variable holding just spaces counts as unset.
QString TRegistry::Folder() {
  QString dir = qEnvironmentVariable("VEROLANT_REGISTRY_DIR").trimmed();
  if (dir.isEmpty()) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME").trimmed();
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    dir = config + QStringLiteral("/verolant/registry");
  }
  return Folders::IncludeTrailingPathDelimiter(dir);
}

QString TRegistry::FileName(THKey root) {
  return Folder() + (root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKLM.ini") : QStringLiteral("HKCU.ini"));
}

void TRegistry::SetRootKey(THKey root) {
  CloseKey();
  FRootKey = root;
}

// With A\B open, C gives A\B\C, \C gives C and an empty key gives A\B itself. The leading
// delimiter is tested here because Normalize removes it.
QString TRegistry::Resolve(const QString& key) const {
  if (key.startsWith(QLatin1Char('\\')) || !FOpen || FCurrentPath.isEmpty()) return Normalize(key);
  return Normalize(FCurrentPath + QLatin1Char('\\') + key);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  const QString path = Resolve(key);
  if (!ValidKeyPath(path)) return false;
  std::lock_guard lock(storeMutex);
  TRegStore& store = StoreFor(FileName(FRootKey));
  if (!store.KeyExists(path)) {
    if (!canCreate) return false;
    store.Ensure(path);
    if (!Save(store)) {
      Load(store);  // drop the unsaved key
      return false;
    }
  } else if (!CanWrite(store.File)) {
    return false;
  }
  FOpen = true;
  FWritable = true;
  FCurrentPath = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  const QString path = Resolve(key);
  std::lock_guard lock(storeMutex);
  if (!StoreFor(FileName(FRootKey)).KeyExists(path)) return false;
  FOpen = true;
  FWritable = false;
  FCurrentPath = path;
  return true;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FWritable = false;
  FCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString& key) const {
  const QString path = Resolve(key);
  std::lock_guard lock(storeMutex);
  return StoreFor(FileName(FRootKey)).KeyExists(path);
}

bool TRegistry::CreateKey(const QString& key) {
  const QString path = Resolve(key);
  if (path.isEmpty() || !ValidKeyPath(path)) return false;
  std::lock_guard lock(storeMutex);
  TRegStore& store = StoreFor(FileName(FRootKey));
  // Find rather than KeyExists: a key that exists just through its subkeys gets a section here, so
  // it stays when they are deleted.
  if (store.Find(path)) return true;
  store.Ensure(path);
  if (Save(store)) return true;
  Load(store);
  return false;
}

bool TRegistry::DeleteKey(const QString& key) {
  const QString path = Resolve(key);
  if (path.isEmpty()) return false;
  std::lock_guard lock(storeMutex);
  TRegStore& store = StoreFor(FileName(FRootKey));
  if (!store.KeyExists(path)) return false;
  const QString lower = Lower(path);
  const QString prefix = lower + QLatin1Char('\\');
  for (auto it = store.Keys.begin(); it != store.Keys.end();) {
    // The delimiter in the prefix keeps siblings out: deleting A must not take AB. The whole map
    // is walked because other keys can sort between a key and its subkeys, as "a b" does between
    // "a" and "a\c".
    if (it->first == lower || it->first.startsWith(prefix))
      it = store.Keys.erase(it);
    else
      ++it;
  }
  if (Save(store)) return true;
  Load(store);
  return false;
}

void TRegistry::GetKeyNames(QStringList& names) const {
  names.clear();
  if (!FOpen) return;
  std::lock_guard lock(storeMutex);
  const TRegStore& store = StoreFor(FileName(FRootKey));
  const QString prefix = FCurrentPath.isEmpty() ? QString() : Lower(FCurrentPath) + QLatin1Char('\\');
  const qsizetype skip = prefix.size();
  for (const auto& [lower, key] : store.Keys) {
    // An empty prefix matches every path, so with the root open its own section, whose path is
    // empty, is left out by the size test.
    if (!lower.startsWith(prefix) || lower.size() == skip) continue;
    // With A open and A\B\C stored, skip is 2 and B\C is cut to B. A\B\D gives B again, hence the
    // check for known names.
    const QString child = key.Path.mid(skip).section(QLatin1Char('\\'), 0, 0);
    const bool known = std::any_of(names.cbegin(), names.cend(),
                                   [&](const QString& n) { return n.compare(child, Qt::CaseInsensitive) == 0; });
    if (!known) names.append(child);
  }
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

void TRegistry::GetValueNames(QStringList& names) const {
  names.clear();
  if (!FOpen) return;
  std::lock_guard lock(storeMutex);
  if (TRegKey* key = StoreFor(FileName(FRootKey)).Find(FCurrentPath))
    for (const TRegValue& v : key->Values) names.append(v.Name);
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
  if (!FOpen) return rdUnknown;
  std::lock_guard lock(storeMutex);
  TRegKey* key = StoreFor(FileName(FRootKey)).Find(FCurrentPath);
  const TRegValue* v = key ? key->Find(name) : nullptr;
  return v ? v->Type : rdUnknown;
}

// Works because stored values are rdString or rdInteger, never rdUnknown.
bool TRegistry::ValueExists(const QString& name) const { return GetDataType(name) != rdUnknown; }

bool TRegistry::DeleteValue(const QString& name) {
  if (!FOpen || !FWritable) return false;
  std::lock_guard lock(storeMutex);
  TRegStore& store = StoreFor(FileName(FRootKey));
  TRegKey* key = store.Find(FCurrentPath);
  if (!key) return false;
  const auto before = key->Values.size();
  key->Values.removeIf([&](const TRegValue& v) { return v.Name.compare(name, Qt::CaseInsensitive) == 0; });
  if (key->Values.size() == before) return false;
  if (Save(store)) return true;
  Load(store);
  return false;
}

QString TRegistry::ReadString(const QString& name) const {
  if (!FOpen) return QString();
  std::lock_guard lock(storeMutex);
  TRegKey* key = StoreFor(FileName(FRootKey)).Find(FCurrentPath);
  const TRegValue* v = key ? key->Find(name) : nullptr;
  if (!v) return QString();
  if (v->Type != rdString && v->Type != rdExpandString)
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  return v->Text;
}

int TRegistry::ReadInteger(const QString& name) const {
  std::lock_guard lock(storeMutex);
  TRegKey* key = FOpen ? StoreFor(FileName(FRootKey)).Find(FCurrentPath) : nullptr;
  const TRegValue* v = key ? key->Find(name) : nullptr;
  if (!v) throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
  if (v->Type != rdInteger) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  return v->Number;
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

void TRegistry::Write(const QString& name, TRegDataType type, const QString& text, int number) {
  if (!FOpen || !FWritable) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
  std::lock_guard lock(storeMutex);
  TRegStore& store = StoreFor(FileName(FRootKey));
  TRegKey& key = store.Ensure(FCurrentPath);  // another instance may have deleted it meanwhile
  TRegValue value{name, type, text, number};
  if (TRegValue* old = key.Find(name))
    *old = value;
  else
    key.Values.append(value);
  if (!Save(store)) {
    // The references into the store are dead after this, so the message uses name alone.
    Load(store);
    throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
  }
}

void TRegistry::WriteString(const QString& name, const QString& value) { Write(name, rdString, value, 0); }

void TRegistry::WriteInteger(const QString& name, int value) { Write(name, rdInteger, QString(), value); }

void TRegistry::WriteBool(const QString& name, bool value) { Write(name, rdInteger, QString(), value ? 1 : 0); }
