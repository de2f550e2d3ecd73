#pragma once
// Every test program runs in its own temporary folders: the registry files, the common
// and user data folders and the program folder point there, so no test touches a real home.

#include <QProcessEnvironment>
#include <QString>

namespace TestEnv {
// Creates the folders and sets the environment. Called by the test mains before anything else.
void Setup();
// The root of this test program's temporary folders.
QString Root();
// A fresh, empty sub-folder of the root for one test.
QString FreshFolder(const QString& name);
// The environment of a program started by a test: this process's, with the registry files,
// the data and program folders and the home folder under root (its sub-folders registry,
// common, user, program and home).
QProcessEnvironment ProgramEnvironment(const QString& root);
// Absolute path of a file under tests/fixtures.
QString Fixture(const QString& relativePath);
}  // namespace TestEnv
