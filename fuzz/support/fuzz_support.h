#pragma once
// What the fuzz programs share: the Qt application and the English texts made once per
// process (readers format their error messages from them), a private temporary folder for
// readers that take a file name, and the writing of one input into it.
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/language.h"

namespace fuzz {

// The application object (offscreen, nobody asked anything) and the English texts, once.
inline void StartApplication(const char* programName) {
  static bool started = false;
  if (started) return;
  started = true;
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(programName), nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VEROLANT_NONINTERACTIVE", "1");
  static QGuiApplication app(argc, argv);
  InitLanguageLists();
  LoadLanguage("EN");
}

// A folder of this process, removed when it ends.
inline QString Folder() {
  static std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
  return folder->path();
}

// Writes the bytes as the file name in the process's folder and returns its path; empty
// when the file cannot be written.
inline QString WriteInput(const QString& name, const std::uint8_t* data, std::size_t size) {
  const QString path = Folder() + u'/' + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  if (file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) return {};
  return path;
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace fuzz
