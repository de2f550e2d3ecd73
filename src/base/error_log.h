#pragma once
// Appending lines to the error log and the exception file.
//
// Several threads (and several running copies of the program) may log at once. Each line
// is written with a single append-mode write under a process-wide lock, so lines are never
// interleaved or lost.

#include <QString>

// Appends line + CR LF in the system ANSI code page. Enclosing single quotes and then
// enclosing double quotes are stripped from the file name; the file is created when
// missing. Failures are ignored: logging never throws.
void AppendLogLine(const QString& fileName, const QString& line);

// The current local time as "yyyy-MM-dd hh:mm:ss,zzz " (or without ",zzz"), with the
// trailing blank that separates it from the message.
QString LogTimeStamp(bool withMilliseconds);
