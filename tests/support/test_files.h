#pragma once
// Whole files for tests: read one back, write one with its folder, or wait for the bytes
// another process writes.

#include <QByteArray>
#include <QString>

// The file's bytes; whenMissing when it cannot be opened (pass a marker where a test must tell
// an empty file from no file).
QByteArray ReadAll(const QString& path, const QByteArray& whenMissing = QByteArray());

// Creates the file's folder when needed and replaces the file with bytes; a file that cannot be
// written fails the running test.
void WriteAll(const QString& path, const QByteArray& bytes);

// The bytes of a file another process writes, once they are expected: a writer may create the
// file before it writes, or write it in pieces, so neither the file's existence nor its first
// bytes mean it is done. Gives up only after boundMs, a limit a hang alone reaches, and returns
// what the file held last (empty when it never came), for the test to compare and show.
QByteArray WaitForFileBytes(const QString& path, const QByteArray& expected, int boundMs = 60000);
