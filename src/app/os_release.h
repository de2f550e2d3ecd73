#pragma once
// The running system's description from its os-release file (freedesktop.org format:
// KEY=value lines, values optionally quoted as in a shell).

#include <QString>

// The value of PRETTY_NAME in the file; without a file name /etc/os-release, else
// /usr/lib/os-release. Empty when the file or the key is missing.
QString OsPrettyName(const QString& osReleaseFile = QString());

// One value as the file writes it: quotes removed, backslash escapes inside double quotes
// resolved.
QString UnquoteOsReleaseValue(const QString& raw);
