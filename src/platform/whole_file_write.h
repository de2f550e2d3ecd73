#pragma once
// Rewriting a file that other stations, users and programs share (the program INI, a label,
// the counter files, panels, the print-log settings): the file is written whole to a temporary
// file beside it, flushed to the disk and then put in its place, so a full disk, a killed
// process or a failed write leaves the old file whole.
//
// What the file is to others stays: a symbolic link keeps pointing at it (the file it names is
// written, in that file's folder), and the file keeps its mode, owner and group. A file with
// several hard links, or one whose owner this process cannot give a new file, is written in
// place instead (its space reserved first, so a full disk still changes nothing): a rename
// would cut the links or hand the file to whoever saved it last. So is a writable file in a
// folder where this process may make no file.
//
// The temporary file is this run's own ("label.~<pid>xml"): created without a name (O_TMPFILE)
// where the file system allows, locked while it exists, and given its name only just before it
// replaces the file. A copy left by a run that was killed in between is removed by the next
// write of the same file. No path is followed through a link the program did not make: the
// temporary file is made new (O_EXCL) and never through a link.

#include <QByteArray>
#include <QString>

#include <sys/types.h>
#include <ctime>

// What a file was when it was read: a writer tells by it whether someone replaced or changed
// the file since (another program that takes no lock, a copy over it).
struct TFileStamp {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  bool operator==(const TFileStamp& other) const;
  bool operator!=(const TFileStamp& other) const { return !(*this == other); }
};

// The stamp of the file path names (links followed); Exists false when there is none.
TFileStamp StampOfFile(const QString& path);
// The stamp of an open file (Exists false when it cannot be asked).
TFileStamp StampOfOpenFile(int fd);

// The file a path names, links and ".." resolved: the real file, or, when it does not exist
// yet, its name in the real folder. Empty when a link leads nowhere or loops.
QString RealFilePath(const QString& path);

struct TFileWriteOutcome {
  int Error = 0;         // errno of the failure; 0 when written (or not, see Changed)
  bool Changed = false;  // the file is no longer the one expected: nothing was written
  QString Path;          // the file the failure concerns
  bool Ok() const { return Error == 0 && !Changed; }
  // The system's reason for a failure, or that the file was changed; empty when written.
  QString Reason() const;
  // "path: reason" for a failure; empty when written.
  QString Describe() const;
};

// Writes bytes as the whole content of the file path names (see above). With expected, the
// file must still be that one (same file, size and time) just before it is replaced; if not,
// nothing is written and Changed is set. A file without write permission is refused (EACCES)
// before anything is made. A file that is not a regular file, or a link that leads nowhere, is
// refused too.
TFileWriteOutcome WriteFileWhole(const QString& path, const QByteArray& bytes, const TFileStamp* expected = nullptr);

// The name of this run's temporary copy of the file (in the same folder, within the file
// system's limit on a name's length).
QString TemporaryCopyName(const QString& realPath);

// Removes the temporary copies of the file that runs which ended without finishing them left
// behind (their lock is free, and the run their name gives has ended or they are older than a
// moment). Returns how many went.
int RemoveDeadTemporaryCopies(const QString& realPath);
