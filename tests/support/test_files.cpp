/*
 * Reads, writes and polls whole files for tests. The wait rereads through ReadAll(), so a file
 * that cannot be opened yet counts as empty.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

QByteArray ReadAll(const QString& path, const QByteArray& whenMissing) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : whenMissing;
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // A failed assertion returns from this function only; the caller runs on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray WaitForFileBytes(const QString& path, const QByteArray& expected, int boundMs) {
  const QDeadlineTimer bound(boundMs);
  for (;;) {
    const QByteArray held = ReadAll(path);
    // Checked after the read, so even a bound of 0 reads once.
    if (held == expected || bound.hasExpired()) return held;
    QThread::msleep(20);  // a poll: no event tells that another process wrote a file
  }
}
