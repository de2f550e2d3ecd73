// libFuzzer target: arbitrary bytes as a root file of the registry store (HKCU.ini), read as
// the program reads its keys: every key below the root, its subkeys, value names, types and
// values. Then one value is written, which saves the whole file again; read anew, every key
// and value must be as before. Reads may refuse a mistyped value with ERegistryException;
// anything else is a fault.
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <map>

#include "platform/registry.h"
#include "support/fuzz_support.h"

namespace {

// Each input's file gets its own modification time, so the store sees a changed file even
// when two inputs of one size are written within the file system's clock step.
void StampAnew(const QString& file) {
  static long long counter = 0;
  const timespec times[2] = {{++counter, 0}, {counter, 0}};
  ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
}

using TContent = std::map<QString, QString>;  // "key path|value name" → type and value

void Walk(TRegistry& registry, const QString& path, TContent& content, int& keys) {
  if (++keys > 2000 || !registry.OpenKeyReadOnly(QStringLiteral("\\") + path)) return;
  QStringList values;
  registry.GetValueNames(values);
  for (const QString& name : values) {
    QString text = QString::number(registry.GetDataType(name)) + u':';
    try {
      text += registry.GetDataType(name) == rdInteger ? QString::number(registry.ReadInteger(name))
                                                      : registry.ReadString(name);
      registry.ReadBool(name);
    } catch (const ERegistryException&) {
    }
    content[path.toLower() + u'|' + name.toLower()] = text;
  }
  QStringList subkeys;
  registry.GetKeyNames(subkeys);
  for (const QString& subkey : subkeys) Walk(registry, path.isEmpty() ? subkey : path + u'\\' + subkey, content, keys);
}

TContent Content() {
  TRegistry registry;
  TContent content;
  int keys = 0;
  Walk(registry, QString(), content, keys);
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::StartApplication("registry_fuzz");
    qputenv("VEROLANT_REGISTRY_DIR", QFile::encodeName(fuzz::Folder()));
    return true;
  }();
  (void)ready;
  const QString file = TRegistry::FileName(HKEY_CURRENT_USER);
  QFile::remove(file + QStringLiteral(".corrupt"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    out.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  StampAnew(file);
  TContent before = Content();
  TRegistry registry;
  if (!registry.OpenKey(QStringLiteral("\\FuzzWritten"), true)) return 0;
  registry.WriteInteger(QStringLiteral("Mark"), 1);
  StampAnew(file);  // read the saved file again, not the store's memory
  TContent after = Content();
  after.erase(QStringLiteral("fuzzwritten|mark"));
  before.erase(QStringLiteral("fuzzwritten|mark"));
  if (after != before) __builtin_trap();  // a key or value changed on its way through a save
  return 0;
}
