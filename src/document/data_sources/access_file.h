#pragma once
// Access databases (.mdb, .accdb) read through the project's small reader program
// verolant-mdb-reader (libmdb), run as a child process with a time limit: libmdb loops for
// ever on some damaged files, and a child can be stopped where a call in this process could
// not. While the reader runs, the calling thread's event loop keeps serving timers (no user
// input), so the program stays responsive. Values are text in the reader's form: dates
// yyyy-MM-dd (with a time when the value has one), logicals 1/0, numbers with ".".

#include <QString>
#include <QStringList>
#include <vector>

// The reader program: $VEROLANT_MDB_READER when set, otherwise verolant-mdb-reader beside the
// running executable.
QString AccessReaderProgram();

// How long the reader may take (ms): $VEROLANT_MDB_READER_TIMEOUT_MS when set, else 60 s.
int AccessReaderTimeoutMs();

// The tables of the file, system tables left out. Throws EMyException naming the file when it
// is no Access file, is cut short or damaged, or the reader fails or runs out of time.
QStringList ReadAccessTableNames(const QString& fileName);

// The rows of one table, the first row holding the column names; a NULL is an empty text.
// Throws as ReadAccessTableNames, and for a table the file lacks.
std::vector<QStringList> ReadAccessTable(const QString& fileName, const QString& tableName);

// Checks the file's header and size before the reader sees it: an Access file starts with its
// signature and is a whole number of pages long; an encrypted .accdb is refused as such.
// Throws EMyException naming the file.
void CheckAccessFile(const QString& fileName);
