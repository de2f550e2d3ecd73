#pragma once
// Whole files for tests: read one back, or write one with its folder.

#include <QByteArray>
#include <QString>

// The file's bytes; whenMissing when it cannot be opened (pass a marker where a test must tell
// an empty file from no file).
QByteArray ReadAll(const QString& path, const QByteArray& whenMissing = QByteArray());

// Creates the file's folder when needed and replaces the file with bytes; a file that cannot be
// written fails the running test.
void WriteAll(const QString& path, const QByteArray& bytes);
