#pragma once
// The plain run of a fuzz target, without libFuzzer: every file named on the command line, and
// every file of every folder named there (its seed corpus), goes once through the target's
// entry point. The normal build runs each target so over its corpus as a test: a target that
// no longer compiles fails the build, a seed that crashes it fails the test. Qt Core only: the
// entry point makes the application object the target needs.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace fuzz {

using TFuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

// The files the arguments name: files as they are, the files of a folder sorted by name.
inline QStringList CorpusFiles(const QStringList& arguments) {
  QStringList files;
  for (const QString& argument : arguments) {
    const QFileInfo info(argument);
    if (!info.isDir()) {
      files << argument;
      continue;
    }
    for (const QString& name : QDir(argument).entryList(QDir::Files, QDir::Name))
      files << info.filePath() + u'/' + name;
  }
  return files;
}

// Feeds each file to the entry point. 0 when every file was read; 1 when one could not be, or
// when the arguments name no file at all (a corpus that went missing must not pass).
inline int RunCorpus(const QStringList& arguments, TFuzzEntry entry) {
  const QStringList files = CorpusFiles(arguments);
  int unreadable = 0;
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
      ++unreadable;
      continue;
    }
    const QByteArray bytes = file.readAll();
    entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
  }
  std::printf("%lld inputs run\n", static_cast<long long>(files.size() - unreadable));
  return files.isEmpty() || unreadable > 0 ? 1 : 0;
}

}  // namespace fuzz
