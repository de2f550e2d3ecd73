#pragma once
// Appending a record (a line of a log) to a file that must be a regular file. The file is
// opened through OpenRegularFile (regular_file_open.h), so a named pipe nobody reads, a device
// or a folder at the name is refused at once instead of holding the caller in open(). The
// record goes in with one write, whole or not at all: a write the disk cuts short (full, or the
// process's file size limit) is taken back, so the file never ends in a torn record and its
// next reader never takes half a line for a whole one.

#include <QByteArray>

#include "platform/regular_file_open.h"

// The outcome: Opened tells what stood at the name (its Error the errno of a failed open, or
// of a write that did not go in whole; Fd is closed again).
struct TRecordAppend {
  TRegularFileOpen Opened;
  bool Ok() const { return Opened.Error == 0 && !Opened.NotRegular(); }
};

// Appends record to the regular file at name (made, mode 0644 before the umask, when missing).
// A file still empty gets firstRecord before it (a column header), in the same write.
TRecordAppend AppendRecordToRegularFile(const QByteArray& name, const QByteArray& record,
                                        const QByteArray& firstRecord = {});

// Writes record as the whole content of the regular file at name (made when missing), on the
// same terms: what stands there is emptied first, and a write cut short leaves the file empty.
TRecordAppend ReplaceRegularFileWithRecord(const QByteArray& name, const QByteArray& record);
