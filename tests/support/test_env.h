#pragma once
// Every test program runs in its own temporary folders: the registry files, the common
// and user data folders and the program folder point there, so no test touches a real home.

#include <QString>

namespace TestEnv {
// Creates the folders and sets the environment. Called by the test mains before anything else.
void Setup();
// The root of this test program's temporary folders.
QString Root();
// A fresh, empty sub-folder of the root for one test.
QString FreshFolder(const QString& name);
// Absolute path of a file under tests/fixtures.
QString Fixture(const QString& relativePath);
}  // namespace TestEnv
