#pragma once
// Opening a file the program reads or locks, which must be a regular file, without ever
// waiting in open(): a named pipe without a writer holds a blocking open for ever (and a
// termination signal's handler only restarts it), a device may never end or act on being
// opened. What stands at the name is looked at first, so a device or a pipe is not even opened;
// the open itself does not wait, and what it opened is looked at again, so something put in
// the file's place between the look and the open is refused as well.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

class QFile;

// What stands at a name.
enum class TFileKind { Missing, Regular, Folder, Pipe, Device, Socket, Link, Other };

struct TRegularFileOpen {
  int Fd = -1;  // open (close-on-exec, blocking again) when the file is regular
  TFileKind Kind = TFileKind::Missing;
  int Error = 0;  // errno of a failure to open or make the file
  bool Ok() const { return Fd >= 0; }
  // Something that is no regular file stands at the name.
  bool NotRegular() const { return Kind != TFileKind::Missing && Kind != TFileKind::Regular; }
};

// What stands at name (behind a link: what the link leads to); Missing when nothing does or it
// cannot be looked at. Opens nothing.
TFileKind FileKindAt(const QString& name);

// Opens name with flags (O_RDONLY or O_RDWR, with O_CREAT, O_NOFOLLOW as wanted; mode for a
// file made). A name that is no regular file (behind a link, unless O_NOFOLLOW: then the link
// itself is refused) gives its kind and no descriptor; a file that cannot be opened or made
// gives the error.
TRegularFileOpen OpenRegularFile(const QByteArray& name, int flags, mode_t mode = 0644);

// Opens file for reading the regular file at name, without waiting, as above. Ok() when file is
// open (it owns the descriptor); otherwise file stays closed and the result tells what stood at
// the name or the system's error.
TRegularFileOpen OpenRegularFileToRead(QFile& file, const QString& name);
