#pragma once
// Files: text appended to logs and value files, the string fields of the binary label
// records, file times and names, version texts, the program registered for a file type and
// the writability test of folders.

#include <QByteArray>
#include <QIODevice>
#include <QString>

struct TRegularFileOpen;

// Why a file could not be opened for reading (platform/regular_file_open.h), in the user's
// language: that it is no regular file ("strFileNotRegular", naming it), or the system's reason.
QString FileOpenFailureText(const QString& fileName, const TRegularFileOpen& opened);

// Appends text, converted to the system ANSI code page, to a file (created when missing;
// with overwrite created anew). Enclosing single quotes, then enclosing double quotes,
// are taken off the name first. True when every byte was written. Only a regular file is
// written, never waiting in open(), whole or not at all (platform/record_append.h).
bool AppendTextToFile(const QString& fileName, const QString& text, bool overwrite = false);

// Appends one record of a log (its line or lines, ended), converted to the system ANSI code page,
// to the regular file fileName names (enclosing quotes taken off as above): whole or not at
// all, and never waiting in open() (platform/record_append.h); a file still empty gets header
// first. Empty when written; else why not, in the user's language (as FileOpenFailureText says
// it: a named pipe, a device or a folder at the name, or the system's reason, a full disk).
QString AppendLogRecordToFile(const QString& fileName, const QString& record, const QString& header = {});
// The same for a record that makes the whole file (written anew).
QString ReplaceFileWithLogRecord(const QString& fileName, const QString& record);

// String fields of the binary label records, lengths little-endian:
//   ANSI:  4-byte byte count n, then n bytes in the system ANSI code page
//   wide:  4-byte byte count n (twice the characters), then n bytes of UTF-16LE
//   short: 1-byte count n, then n bytes in the system ANSI code page (oldest files)
// The writers return the number of bytes of text written and throw EMyException when the
// device takes fewer. The readers give an empty text when the device is at its end before
// the length; a partial length, a negative length or a text cut short throws EMyException
// (never a read past the end, never a huge allocation from a damaged length).
int WriteAnsiStrToFile(QIODevice& file, const QString& text);
QString ReadAnsiStrFromFile(QIODevice& file);
int WriteWideStrToFile(QIODevice& file, const QString& text);
QString ReadWideStrFromFile(QIODevice& file);
QString ReadShortStrFromFile(QIODevice& file);

// A file's birth, last-write and last-access time as a local Pascal TDateTime. Where the
// file system keeps no birth time, the creation time is the earlier of the last status
// change and the last write. A file that cannot be examined throws EMyException with the
// system's error code and text.
double GetFileCreationTime(const QString& fileName);
double GetFileModificationTime(const QString& fileName);
double GetFileLastAccessTime(const QString& fileName);

// The name without folder ("/" or "\") and without the part from its last "." on; a name
// without "." is kept whole.
QString ExtractFileNameNoExt(const QString& path);

// The version text of a program file: the running program's own version for its own
// executable, "2.9" for any other file (Linux executables carry no version resource).
QString GetFileVersionString(const QString& fileName);
// The running program's version text.
QString ProgramVersionString();

// The program of the desktop's default application for files with this extension (given
// with or without its dot): the MIME type's default in the mimeapps.list files (else the
// system's mimeinfo.cache), and the program named first on its desktop entry's Exec line,
// without quotes and arguments. Empty when none is registered.
QString GetAssociatedProgram(const QString& extension);

// True when a new file can be created in the folder (it is removed again at once).
bool IsDirectoryWritable(const QString& folder);
